#pragma once
// Where the "3D View" window opens: wholly on the screen, beside the editor where there is room.
#include <QMargins>
#include <QRect>
#include <QSize>

namespace orvalis::editor {

// Pixels between the editor's frame and the view's.
inline constexpr int kViewGap = 8;
// The smallest view worth placing beside the editor; with less room it goes over the editor.
inline constexpr QSize kSmallestViewBeside(320, 240);

// The view's client geometry for a client of `size` whose frame adds `frame`, on a screen whose
// free area is `available`. Right of `editor` (the editor's frame) when there is room there, else
// left of it, shrunk to the room when it is smaller than `size` but not below kSmallestViewBeside,
// keeping the shape; level with the editor's top, moved up as far as it must to stay on the
// screen. With no room on either side the view keeps its size and goes as far right as the screen
// allows, over the editor; or, when `spare` (a part of the editor without controls, its preview)
// holds at least kSmallestViewBeside, inside `spare`, shrunk to it keeping the shape, so the
// editor's menus and panels stay free. It never reaches beyond the screen: a larger view shrinks
// to it. Without an editor it is centred.
QRect PlaceBeside(const QRect& editor, QSize size, const QMargins& frame, const QRect& available,
                  const QRect& spare = {});

} // namespace orvalis::editor

/*
 * Turns a client size and its frame into a position on the screen, in whole pixels. The size grows
 * by the frame margins, one branch picks a corner and perhaps a smaller size, a clamp pulls the
 * corner inside the free area, and the margins come off again at the end.
 */
#include "editor/view3d/ViewPlacement.h"

#include <algorithm>

namespace orvalis::editor {

namespace {
// `outer` narrowed to `width` when it is wider, keeping its shape.
QSize NarrowedTo(QSize outer, int width) {
    if (outer.width() <= width) return outer;
    // Multiplying before dividing keeps the fraction until the end: 800 × 600 narrowed to 400
    // gives 600 · 400 / 800 = 300.
    return {width, outer.height() * width / outer.width()};
}

// `outer` made to fit within `room`, keeping its shape.
QSize FittedInto(QSize outer, QSize room) {
    outer = NarrowedTo(outer, room.width());
    if (outer.height() <= room.height()) return outer;
    return {outer.width() * room.height() / outer.height(), room.height()};
}
} // namespace

QRect PlaceBeside(const QRect& editor, QSize size, const QMargins& frame, const QRect& available, const QRect& spare) {
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());
    QSize outer = (size + margins).boundedTo(available.size());
    QPoint at = available.topLeft() +
                QPoint((available.width() - outer.width()) / 2, (available.height() - outer.height()) / 2);
    if (editor.isValid()) {
        // QRect::right() is the last column inside, so with edges 1919 and 1199 there are 720 free
        // columns, 712 after the gap.
        const int roomRight = available.right() - editor.right() - kViewGap;
        const int roomLeft = editor.left() - kViewGap - available.left();
        // A view already smaller than the minimum needs only its own width.
        const int needed = std::min(kSmallestViewBeside.width() + margins.width(), outer.width());
        if (roomRight >= needed) {
            outer = NarrowedTo(outer, roomRight);
            at = {editor.right() + 1 + kViewGap, editor.top()};
        } else if (roomLeft >= needed) {
            outer = NarrowedTo(outer, roomLeft);
            at = {editor.left() - kViewGap - outer.width(), editor.top()};
        } else if (const QRect room = spare.intersected(available);
                   room.width() >= kSmallestViewBeside.width() + margins.width() &&
                   room.height() >= kSmallestViewBeside.height() + margins.height()) {
            outer = FittedInto(outer, room.size());
            at = room.topLeft();
        } else {
            at = {available.right() + 1 - outer.width(), editor.top()};
        }
    }
    // The outer size never exceeds the free area by now, so the clamp's lower bound cannot pass
    // its upper one.
    at.setX(std::clamp(at.x(), available.left(), available.right() + 1 - outer.width()));
    at.setY(std::clamp(at.y(), available.top(), available.bottom() + 1 - outer.height()));
    return QRect(at + QPoint(frame.left(), frame.top()), outer - margins);
}

} // namespace orvalis::editor

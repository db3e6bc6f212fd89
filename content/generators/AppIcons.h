#pragma once
// The two programs' menu icons. Each is one list of flat shapes on a 256 × 256 canvas, drawn by
// QPainter into the PNG sizes of the icon theme and written out as the scalable SVG, so every
// size shows the same picture.
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPointF>

namespace orvalis::content {

inline constexpr int kIconCanvas = 256;
// The PNG sizes the icon theme's folders are made for.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// A fill from `top` to `bottom` over the shape's own height; the same colour twice is a flat fill.
struct IconPaint {
    QColor top;
    QColor bottom;
};

struct IconShape {
    enum class Kind { RoundedBox, Polygon, Circle, Line };
    Kind kind;
    // RoundedBox: top-left and bottom-right corner; Circle: the centre; Polygon and Line: the path.
    std::vector<QPointF> points;
    double radius = 0; // RoundedBox: the corners'; Circle: its own
    IconPaint fill{Qt::transparent, Qt::transparent};
    QColor stroke = Qt::transparent;
    double strokeWidth = 0;
};

struct IconArt {
    std::string name; // the icon name the desktop entry gives, and the file name
    std::vector<IconShape> shapes;
};

// The viewer: a sunlit valley with a lake. The editor: a ridge with its contour lines and a brush ring.
IconArt ViewerIcon();
IconArt EditorIcon();

// The icon as a `size` × `size` picture with transparency around the rounded box.
QImage DrawIcon(const IconArt& icon, int size);

// The icon as an SVG document.
std::string IconSvg(const IconArt& icon);

} // namespace orvalis::content

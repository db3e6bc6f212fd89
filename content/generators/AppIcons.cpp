/*
 * Builds two icons as ordered lists of shapes and renders such a list in two ways: DrawIcon paints
 * pixels through PathOf and Draw, while IconSvg writes text through Geometry and Element. Shapes
 * are listed back to front, and the first one doubles as the clip for the rest, so a list may not
 * be empty and has to begin with its background. The two routes share only the shape data, so a
 * change to how a shape looks must be made in both or the PNG and SVG pictures drift apart.
 */
#include "content/generators/AppIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <ostream>
#include <sstream>
#include <utility>

namespace orvalis::content {

namespace {
using Kind = IconShape::Kind;

// Equal ends matter beyond the look: Element compares them and writes a plain fill attribute
// instead of a gradient definition.
IconPaint Flat(QColor colour) { return {colour, colour}; }

IconShape Box(QPointF topLeft, QPointF bottomRight, double radius, IconPaint fill) {
    return {Kind::RoundedBox, {topLeft, bottomRight}, radius, fill};
}

IconShape Polygon(std::vector<QPointF> points, IconPaint fill) { return {Kind::Polygon, std::move(points), 0, fill}; }

IconShape Disc(QPointF centre, double radius, IconPaint fill) { return {Kind::Circle, {centre}, radius, fill}; }

// The transparent fill leaves only the outline, which straddles the radius: radius 30 with width 8
// covers distances 26 to 34 from the centre.
IconShape Ring(QPointF centre, double radius, QColor stroke, double width) {
    return {Kind::Circle, {centre}, radius, Flat(Qt::transparent), stroke, width};
}

IconShape Line(std::vector<QPointF> points, QColor stroke, double width) {
    return {Kind::Line, std::move(points), 0, Flat(Qt::transparent), stroke, width};
}

// Every icon starts with its rounded box; the shapes after it are clipped to the box.
IconShape Background(IconPaint fill) { return Box({8, 8}, {248, 248}, 40, fill); }

// The points are read without a check, so a box needs two, a circle one, and a polygon or line at
// least one. A line is a polygon whose path stays open.
QPainterPath PathOf(const IconShape& shape) {
    QPainterPath path;
    switch (shape.kind) {
    case Kind::RoundedBox:
        path.addRoundedRect(QRectF(shape.points[0], shape.points[1]), shape.radius, shape.radius);
        break;
    case Kind::Circle:
        path.addEllipse(shape.points[0], shape.radius, shape.radius);
        break;
    case Kind::Polygon:
    case Kind::Line:
        path.moveTo(shape.points[0]);
        for (size_t k = 1; k < shape.points.size(); ++k) path.lineTo(shape.points[k]);
        if (shape.kind == Kind::Polygon) path.closeSubpath();
        break;
    }
    return path;
}

// The stroke is painted after the fill and so lies over its inner edge, which is also the order
// SVG uses by default.
void Draw(QPainter& painter, const IconShape& shape) {
    const QPainterPath path = PathOf(shape);
    // The fill is skipped only when both ends are fully transparent; a gradient that fades out at
    // one end is still painted.
    if (shape.fill.top.alpha() != 0 || shape.fill.bottom.alpha() != 0) {
        // In bounding-box mode the line from (0, 0) to (0, 1) runs from the top to the bottom of
        // the shape, whatever its size. Gradient writes the same line for SVG, whose gradients use
        // bounding-box units by default.
        QLinearGradient gradient(0, 0, 0, 1);
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, shape.fill.top);
        gradient.setColorAt(1, shape.fill.bottom);
        painter.fillPath(path, gradient);
    }
    if (shape.strokeWidth > 0)
        painter.strokePath(path, QPen(shape.stroke, shape.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// SVG text is written into one stream: numbers in their shortest form, colours as #rrggbb with
// their opacity apart.
void Colour(std::ostream& out, const char* what, const QColor& colour) {
    out << ' ' << what << "=\"" << colour.name(QColor::HexRgb).toStdString() << '"';
    // HexRgb drops the alpha, so it goes into a separate attribute: an alpha of 190 becomes 190 /
    // 255, about 0.745. Opaque colours need none, as SVG opacity defaults to 1.
    if (colour.alpha() != 255) out << ' ' << what << "-opacity=\"" << colour.alphaF() << '"';
}

// The id has to be unique within the document, because shapes refer to it as url(#fill<id>).
void Gradient(std::ostream& out, const IconPaint& paint, int id) {
    out << "<linearGradient id=\"fill" << id << "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">";
    for (const auto& [offset, colour] : {std::pair{0, paint.top}, std::pair{1, paint.bottom}}) {
        out << "<stop offset=\"" << offset << '"';
        Colour(out, "stop-color", colour);
        out << "/>";
    }
    out << "</linearGradient>\n";
}

// Leaves the tag open after the geometry attributes. Element goes on to add paint attributes,
// while IconSvg closes the clip shape at once.
void Geometry(std::ostream& out, const IconShape& shape) {
    const auto points = [&] {
        // The separator is empty before the first point and a space afterwards, giving "8,170
        // 52,118" with no stray space.
        const char* separator = "";
        for (const QPointF& point : shape.points) {
            out << separator << point.x() << ',' << point.y();
            separator = " ";
        }
    };
    switch (shape.kind) {
    case Kind::RoundedBox: {
        const QRectF box(shape.points[0], shape.points[1]);
        out << "<rect x=\"" << box.x() << "\" y=\"" << box.y() << "\" width=\"" << box.width() << "\" height=\""
            << box.height() << "\" rx=\"" << shape.radius << '"';
        break;
    }
    case Kind::Circle:
        out << "<circle cx=\"" << shape.points[0].x() << "\" cy=\"" << shape.points[0].y() << "\" r=\"" << shape.radius
            << '"';
        break;
    case Kind::Polygon:
    case Kind::Line:
        out << (shape.kind == Kind::Polygon ? "<polygon" : "<polyline") << " points=\"";
        points();
        out << '"';
        break;
    }
}

// One SVG element; a gradient fill goes into `definitions` under an id of its own.
void Element(std::ostream& out, const IconShape& shape, int index, std::ostream& definitions) {
    Geometry(out, shape);
    // The same test as in Draw. The explicit "none" is needed because SVG fills a shape with black
    // when the attribute is absent.
    if (shape.fill.top.alpha() == 0 && shape.fill.bottom.alpha() == 0) {
        out << " fill=\"none\"";
    } else if (shape.fill.top == shape.fill.bottom) {
        Colour(out, "fill", shape.fill.top);
    } else {
        Gradient(definitions, shape.fill, index);
        out << " fill=\"url(#fill" << index << ")\"";
    }
    if (shape.strokeWidth > 0) {
        Colour(out, "stroke", shape.stroke);
        // Round caps and joins repeat the pen used in Draw; the SVG defaults are butt caps and
        // mitred joins.
        out << " stroke-width=\"" << shape.strokeWidth << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    }
    out << "/>\n";
}

} // namespace

IconArt ViewerIcon() {
    // Later shapes hide the lower edges of earlier ones: the mountains end at y = 210 behind
    // foothills that start at 196 or higher, and the foothills end at 220 behind water that starts
    // at 210 or higher. Moving one layer can open a gap to the sky.
    return {
        "org.orvalis.orvalis",
        {Background({QColor(0x1d, 0x4e, 0x89), QColor(0xf2, 0xb6, 0x6d)}),
         Disc({176, 92}, 26, Flat(QColor(0xff, 0xe0, 0x8a))),
         Polygon({{8, 170}, {52, 118}, {84, 142}, {124, 86}, {168, 140}, {204, 112}, {248, 160}, {248, 210}, {8, 210}},
                 {QColor(0x6f, 0x86, 0xa8), QColor(0x9a, 0xac, 0xc4)}),
         Polygon({{124, 86}, {142, 108}, {131, 104}, {121, 111}, {108, 103}}, Flat(QColor(0xf4, 0xf6, 0xfa))),
         Polygon({{8, 196}, {64, 160}, {112, 184}, {160, 150}, {248, 194}, {248, 220}, {8, 220}},
                 {QColor(0x4a, 0x8c, 0x3f), QColor(0x2f, 0x5e, 0x2c)}),
         Polygon({{8, 210}, {248, 204}, {248, 248}, {8, 248}}, {QColor(0x3b, 0x7f, 0xc4), QColor(0x1b, 0x4f, 0x8a)}),
         Line({{40, 224}, {96, 223}}, QColor(0xbf, 0xe3, 0xff), 5),
         Line({{138, 234}, {212, 232}}, QColor(0xbf, 0xe3, 0xff), 5)}};
}

IconArt EditorIcon() {
    // The alpha of 190 lets the ridge show through the contour lines.
    const QColor contour(0xf3, 0xe1, 0xc4, 190);
    const QColor brush(0xff, 0xd3, 0x4d);
    // Both contour lines reuse the x positions of the ridge's corners with flatter heights: at x =
    // 136 the ridge is at y = 70 and the lines at 114 and 156. Move a corner in all three
    // together.
    return {"org.orvalis.ridgewright",
            {Background({QColor(0x24, 0x32, 0x3f), QColor(0x3b, 0x4e, 0x5f)}),
             Polygon({{8, 196}, {60, 132}, {96, 156}, {136, 70}, {188, 146}, {248, 110}, {248, 248}, {8, 248}},
                     {QColor(0xc9, 0x8b, 0x4f), QColor(0x7a, 0x4e, 0x2a)}),
             Line({{8, 216}, {60, 166}, {96, 184}, {136, 114}, {188, 176}, {248, 144}}, contour, 5),
             Line({{8, 236}, {60, 200}, {96, 212}, {136, 156}, {188, 206}, {248, 178}}, contour, 5),
             Ring({188, 70}, 30, brush, 8), Disc({188, 70}, 7, Flat(brush))}};
}

QImage DrawIcon(const IconArt& icon, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shapes keep their canvas coordinates at every size: at size 64 the factor is 0.25, so the
    // corner radius of 40 covers 10 pixels.
    painter.scale(double(size) / kIconCanvas, double(size) / kIconCanvas);
    Draw(painter, icon.shapes.front());
    // The clip path is read in the painter's current coordinates, so it has to be set after the
    // scaling.
    painter.setClipPath(PathOf(icon.shapes.front()));
    for (size_t k = 1; k < icon.shapes.size(); ++k) Draw(painter, icon.shapes[k]);
    // Painting has to be finished before the image is read for the conversion to unpremultiplied
    // alpha.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

std::string IconSvg(const IconArt& icon) {
    // Two streams are filled side by side, because each Element call may add a gradient to the
    // definitions while its shape goes to the body. The definitions are put first when the
    // document is joined.
    std::ostringstream definitions, body;
    definitions << "<clipPath id=\"box\">";
    Geometry(definitions, icon.shapes.front());
    definitions << "/></clipPath>\n";
    // The background stays outside the clipped group, as in DrawIcon, and takes id 0; the loop
    // continues from 1, so no gradient id repeats.
    Element(body, icon.shapes.front(), 0, definitions);
    body << "<g clip-path=\"url(#box)\">\n";
    for (size_t k = 1; k < icon.shapes.size(); ++k) Element(body, icon.shapes[k], int(k), definitions);
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
        << kIconCanvas << "\" height=\"" << kIconCanvas << "\" viewBox=\"0 0 " << kIconCanvas << ' ' << kIconCanvas
        << "\">\n<defs>\n"
        << definitions.str() << "</defs>\n"
        << body.str() << "</g>\n</svg>\n";
    return svg.str();
}

} // namespace orvalis::content

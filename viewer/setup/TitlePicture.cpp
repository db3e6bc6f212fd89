/*
 * Paints the whole picture afresh on each paint event, back to front: sky, sun, two ridges, water
 * with the sun's reflection, then the text. Positions and sizes are fractions of the widget's
 * current size, so the picture scales with it. Changing the drawing order changes what covers
 * what.
 */
#include "viewer/setup/TitlePicture.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "shared/Version.h"

namespace orvalis::viewer {

namespace {

// A ridge line across the width: a few sines, so the picture is the same on every start.
QPainterPath Ridge(const QRectF& area, double base, double height, double phase, int waves) {
    QPainterPath path;
    path.moveTo(area.left(), area.bottom());
    for (int x = 0; x <= static_cast<int>(area.width()); x += 2) {
        const double t = x / area.width();
        // The three weights add up to 1, so the line stays within `height` of `base`. The far
        // ridge, with base 0.55h and height 0.16h, lies between 0.39h and 0.71h.
        const double y = base - height * (0.55 * std::sin(t * waves * 3.14159 + phase) +
                                          0.30 * std::sin(t * waves * 7.3 + phase * 2.0) +
                                          0.15 * std::sin(t * waves * 17.0 + phase * 3.0));
        path.lineTo(area.left() + x, area.top() + y);
    }
    path.lineTo(area.right(), area.bottom());
    path.closeSubpath();
    return path;
}

} // namespace

TitlePicture::TitlePicture(QWidget* parent) : QWidget(parent) {
    setObjectName("picTitle");
    setMinimumSize(sizeHint());
}

void TitlePicture::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const double h = area.height();

    QLinearGradient sky(0, 0, 0, h * 0.7);
    sky.setColorAt(0.0, QColor(20, 24, 70));
    sky.setColorAt(0.6, QColor(120, 90, 160));
    sky.setColorAt(1.0, QColor(250, 170, 110));
    p.fillRect(area, sky);

    // Without a pen the sun and the ridges get no outline; the pen stays off until the reflection
    // lines set one.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 150));
    p.drawEllipse(QPointF(area.width() * 0.72, h * 0.52), h * 0.09, h * 0.09);

    p.setBrush(QColor(90, 70, 120));
    p.drawPath(Ridge(area, h * 0.55, h * 0.16, 0.4, 2));
    p.setBrush(QColor(50, 60, 80));
    p.drawPath(Ridge(area, h * 0.66, h * 0.12, 1.9, 3));

    QLinearGradient water(0, h * 0.72, 0, h);
    water.setColorAt(0.0, QColor(60, 90, 140));
    water.setColorAt(1.0, QColor(15, 25, 55));
    // The ridge shapes reach down to the bottom edge, so the water has to be painted after them to
    // cover their lower part.
    p.fillRect(QRectF(0, h * 0.72, area.width(), h * 0.28), water);
    p.setPen(QPen(QColor(255, 210, 150, 150), 1.5));
    for (int i = 0; i < 6; ++i) {
        const double y = h * (0.75 + 0.035 * i);
        // The lines narrow as they come nearer: half the length falls from 0.10 of the width at i
        // = 0 to 0.04 at i = 5.
        const double half = area.width() * (0.10 - 0.012 * i);
        p.drawLine(QPointF(area.width() * 0.72 - half, y), QPointF(area.width() * 0.72 + half, y));
    }

    QFont title("Verdana");
    // The smaller limit wins, so a narrow widget shrinks the title too. At 420 by 260 the limits
    // are 36.4 and 38.2, giving 36 pixels.
    title.setPixelSize(static_cast<int>(std::min(h * 0.14, area.width() / 11.0)));
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 120));
    const QRectF titleArea(0, h * 0.08, area.width(), h * 0.2);
    // The translucent dark copy, 2 pixels right and down, is drawn first so that it shows as a
    // shadow behind the light text.
    p.drawText(titleArea.translated(2, 2), Qt::AlignCenter, "Orvalis Explorer");
    p.setPen(QColor(255, 245, 225));
    p.drawText(titleArea, Qt::AlignCenter, "Orvalis Explorer");

    QFont small("Verdana");
    small.setPixelSize(static_cast<int>(h * 0.05));
    p.setFont(small);
    p.setPen(QColor(235, 225, 240));
    p.drawText(QRectF(0, h * 0.27, area.width(), h * 0.08), Qt::AlignCenter,
               QString::fromStdString("Version " + VersionText()));
}

} // namespace orvalis::viewer

/*
 * Draws a bar whose own widget width is the progress, so setPixelWidth resizes the widget, and
 * paintEvent simply fills whatever size it has.
 */
#include "editor/ui/ProgressStrip.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orvalis::editor {

namespace {
const QColor kBorderColour(128, 128, 255);
const QColor kFillColour(192, 192, 255);
constexpr int kBorderWidth = 3;
constexpr int kMaxWidth = 500;
} // namespace

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("Shape1");
    // Qt then skips clearing the background, so paintEvent has to cover the whole rectangle, as
    // its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(0, kHeight);
    hide();
}

void ProgressStrip::setPixelWidth(float pixels) {
    // NaN and infinity count as 0 and hide the bar.
    const int width = std::isfinite(pixels) ? std::clamp(int(std::nearbyint(pixels)), 0, kMaxWidth) : 0;
    if (width == this->width() && isHidden() == (width == 0)) return;
    resize(width, kHeight);
    setVisible(width > 0);
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBorderColour);
    painter.fillRect(rect().adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth), kFillColour);
}

} // namespace orvalis::editor

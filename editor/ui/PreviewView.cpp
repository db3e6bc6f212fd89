/*
 * Keeps a copy of the preview picture in backing_, so that repaints do not need the PreviewImage
 * again. present() fills that copy and draws the markers into it, paintEvent copies it inside the
 * border, and mouse moves are reported in the same pixel coordinates.
 */
#include "editor/ui/PreviewView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "editor/document/PreviewImage.h"

namespace orvalis::editor {

PreviewView::PreviewView(QWidget* parent) : QFrame(parent), backing_(kGrid, kGrid, QImage::Format_RGB32) {
    setObjectName("Picture1");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kBorder);
    setFixedSize(kGrid + 2 * kBorder, kGrid + 2 * kBorder);
    // Without tracking, Qt would send mouse moves only while a button is held down.
    setMouseTracking(true);
    backing_.fill(Qt::black);
}

void PreviewView::present(const PreviewImage& image) {
    for (int y = 0; y < kGrid; ++y) {
        auto* line = reinterpret_cast<QRgb*>(backing_.scanLine(y));
        // The format expects the top byte to be 0xff, so the alpha is forced on.
        for (int x = 0; x < kGrid; ++x) line[x] = 0xff000000u | image.pixel(x, y);
    }
    QPainter painter(&backing_);
    painter.setPen(QPen(QColor(255, 0, 0), 3, Qt::SolidLine, Qt::SquareCap));
    // A marker centred on the pixel that holds the object's position.
    for (const PreviewMarker& marker : image.markers())
        painter.drawPoint(QPointF(std::floor(marker.x) + 0.5, std::floor(marker.y) + 0.5));
    painter.end();
    // Paints immediately, where update() would wait for the event loop.
    repaint();
}

void PreviewView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(QPoint(kBorder, kBorder), backing_);
}

void PreviewView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit mouseMovedTo(at.x() - kBorder, at.y() - kBorder);
    QFrame::mouseMoveEvent(event);
}

} // namespace orvalis::editor

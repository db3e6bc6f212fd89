/*
 * Paints four pictures in memory from fixed numbers and saves them as BMP files. Each Make
 * function stands alone and returns a finished image; WriteFixedTextures calls all four before it
 * writes the first file.
 */
#include "viewer/render/FixedTextureArt.h"

#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orvalis::viewer {

namespace {
// Pictures that use this colour fill with it first and paint without antialiasing, so no edge
// pixel is a blend of it that would fail an exact match.
const QColor kKey(255, 0, 255);

// A range of hills as a silhouette across the picture.
QPainterPath Ridge(double width, double height, double base, double amplitude, double phase) {
    // The outline starts at the bottom left and closes along the bottom edge, so the fill reaches
    // down from the crest. The sine weights add up to 1, which keeps the crest within base ±
    // amplitude: 330 and 50 give 280 to 380.
    QPainterPath path(QPointF(0, height));
    for (int x = 0; x <= static_cast<int>(width); x += 8) {
        const double t = x / width * 6.28318;
        path.lineTo(x, base - amplitude * (0.6 * std::sin(t * 1.3 + phase) + 0.4 * std::sin(t * 3.1 + 2 * phase)));
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}
} // namespace

QImage MakeBackdropArt() {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0.0, QColor(8, 12, 40));
    sky.setColorAt(0.7, QColor(40, 60, 110));
    sky.setColorAt(1.0, QColor(90, 80, 100));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 40, 60));
    // Painted from back to front: each later ridge is lower and darker and covers the foot of the
    // one before.
    p.drawPath(Ridge(640, 480, 330, 50, 0.4));
    p.setBrush(QColor(18, 26, 36));
    p.drawPath(Ridge(640, 480, 390, 35, 1.7));
    p.setBrush(QColor(10, 14, 20));
    p.drawPath(Ridge(640, 480, 440, 20, 2.9));
    return image;
}

QImage MakeWaterArt() {
    QImage image(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // The factors make whole turns over 128 pixels (128 × 0.1963 is about four times 2π),
            // so the picture repeats without a seam.
            const double wave = std::sin(x * 0.1963 + 2 * std::sin(y * 0.0982)) * std::cos(y * 0.1473);
            // The wave lies in -1 to 1, so v is -20 to 20 and the channels stay between 20 and
            // 170.
            const int v = static_cast<int>(std::lround(20 * wave));
            image.setPixelColor(x, y, QColor(40 + v, 90 + v, 150 + v));
        }
    return image;
}

QImage MakeCompassArt() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter p(&image);
    p.setPen(QPen(QColor(230, 230, 230), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 32), 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 40)); // north
    p.drawPolygon(QPolygonF({QPointF(32, 4), QPointF(39, 32), QPointF(25, 32)}));
    p.setBrush(QColor(240, 240, 240)); // south
    p.drawPolygon(QPolygonF({QPointF(32, 60), QPointF(39, 32), QPointF(25, 32)}));
    return image;
}

QImage MakeStatWinArt() {
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter p(&image);
    p.setPen(QPen(QColor(150, 160, 210), 4));
    p.setBrush(QColor(20, 24, 48));
    p.drawRoundedRect(QRectF(3, 3, 122, 122), 14, 14);
    return image;
}

bool WriteFixedTextures(const std::filesystem::path& texFolder) {
    std::error_code ignored;
    // The error is dropped because a folder that could not be made shows up as a failed save
    // below.
    std::filesystem::create_directories(texFolder, ignored);
    const std::pair<const char*, QImage> pictures[] = {{"backdrop.bmp", MakeBackdropArt()},
                                                       {"water.bmp", MakeWaterArt()},
                                                       {"compass.bmp", MakeCompassArt()},
                                                       {"statwin.bmp", MakeStatWinArt()}};
    // Stops at the first picture that cannot be saved; those already written stay in the folder.
    for (const auto& [name, image] : pictures)
        if (!image.convertToFormat(QImage::Format_RGB888)
                 .save(QString::fromStdString((texFolder / name).string()), "BMP"))
            return false;
    return true;
}

} // namespace orvalis::viewer

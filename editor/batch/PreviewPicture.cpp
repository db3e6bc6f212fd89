/*
 * Renders the preview with its markers into an image of one pixel per grid cell and saves it as a
 * PNG.
 */
#include "editor/batch/PreviewPicture.h"
#include "shared/AtomicFile.h"
#include "shared/FileKind.h"
#include "shared/pictures/PictureEncoding.h"

#include <QPainter>

namespace orvalis::editor {

QImage PreviewPicture(const PreviewImage& preview) {
    QImage picture(kGrid, kGrid, QImage::Format_RGB32);
    for (int y = 0; y < kGrid; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kGrid; ++x) line[x] = 0xFF000000u | preview.pixel(x, y);
    }
    QPainter painter(&picture);
    // Markers are painted after the pixels, so they cover the terrain: red points three pixels
    // wide, centred on the marker's position.
    painter.setPen(QPen(QColor(255, 0, 0), 3));
    for (const PreviewMarker& marker : preview.markers()) painter.drawPoint(QPointF(marker.x, marker.y));
    return picture;
}

Result<void> SavePreviewPicture(const PreviewImage& preview, const std::filesystem::path& path) {
    // A device, FIFO or folder there is refused and left as it is, never replaced by a picture.
    if (auto kind = CheckFileToWrite(path); !kind) return kind;
    // Encoding finishes in memory before the target is touched, so a failure here leaves an
    // existing file as it was.
    auto encoded = EncodePicture(PreviewPicture(preview), "png", path.string());
    if (!encoded) return encoded.error();
    return WriteFileAtomically(path, *encoded);
}

} // namespace orvalis::editor

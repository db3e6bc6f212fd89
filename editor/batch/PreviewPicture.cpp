/*
 * Turns a preview into a Qt image and stores it as a PNG. PreviewPicture copies the colours pixel
 * by pixel and paints the markers over them; SavePreviewPicture checks the target, encodes that
 * image into a QSaveFile and commits it. Until the commit succeeds, a file already at the path
 * keeps its old content.
 */
#include "editor/batch/PreviewPicture.h"
#include "shared/FileKind.h"
#include "shared/OneLineText.h"

#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace orvalis::editor {

QImage PreviewPicture(const PreviewImage& preview) {
    QImage picture(kGrid, kGrid, QImage::Format_RGB32);
    for (int y = 0; y < kGrid; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Format_RGB32 expects the top byte to be 0xFF, so it is set here whatever the preview
        // holds there.
        for (int x = 0; x < kGrid; ++x) line[x] = 0xFF000000u | preview.pixel(x, y);
    }
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(255, 0, 0), 3));
    for (const PreviewMarker& marker : preview.markers()) painter.drawPoint(QPointF(marker.x, marker.y));
    return picture;
}

Result<void> SavePreviewPicture(const PreviewImage& preview, const std::filesystem::path& path) {
    // A device, FIFO or folder there is refused and left as it is, never replaced by a picture.
    if (auto kind = CheckFileToWrite(path); !kind) return kind;
    const QString name = QString::fromStdString(path.string());
    QSaveFile file(name);
    QImageWriter writer(&file, "png");
    // The open comes first and short-circuits: if it fails, no picture is built or encoded.
    if (!file.open(QIODevice::WriteOnly) || !writer.write(PreviewPicture(preview))) {
        // An open file means the encoder failed, otherwise the opening did, and each keeps its own
        // error text.
        const QString reason = file.isOpen() ? writer.errorString() : file.errorString();
        file.cancelWriting();
        return MakeError(ErrorNumber::PathFileAccessError,
                         "Cannot write " + OneLineText(path.string()) + ": " + reason.toStdString());
    }
    // The commit puts the finished file in place of the old one and can fail by itself, for
    // instance when the last data can't be written.
    if (!file.commit())
        return MakeError(ErrorNumber::PathFileAccessError,
                         "Cannot write " + OneLineText(path.string()) + ": " + file.errorString().toStdString());
    return {};
}

} // namespace orvalis::editor

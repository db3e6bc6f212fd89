/*
 * Encodes a QImage into a byte string in memory, turning a failed write into an error with the
 * encoder's reason.
 */
#include "shared/pictures/PictureEncoding.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "shared/OneLineText.h"

namespace orvalis {

Result<std::string> EncodePicture(const QImage& image, const char* format, const std::string& what) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return MakeError(ErrorNumber::PathFileAccessError,
                         "Cannot write " + OneLineText(what) + ": " + writer.errorString().toStdString());
    // The explicit length keeps zero bytes, which encoded pictures may contain.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace orvalis

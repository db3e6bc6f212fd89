/*
 * Turns a picture file into a QImage, checking sizes before and after the pixels are decoded.
 * LoadPicture gets the bytes from ReadPictureFile and passes them to DecodePicture, which checks
 * the header's declared size and only then hands them to stb_image for TGA or to Qt for the rest.
 * Errors travel up as the end of a sentence without the path, and LoadPicture adds the file's
 * name.
 */
#include "shared/pictures/PictureDecoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <stb/stb_image.h>

#include "shared/FileKind.h"
#include "shared/OneLineText.h"
#include "shared/pictures/DeclaredPicture.h"

namespace orvalis {

namespace {

Error NotAPicture() { return MakeError(ErrorNumber::InvalidFileFormat, kNotAPicture); }

Error FileError(int32_t number, std::string text) { return MakeError(number, std::move(text)); }

// Qt's allocation limit, in whole megabytes: what the declared size needs in the widest pixels Qt
// decodes these formats into (64-bit RGBA, for 16-bit PNGs), so a plugin that reads another size
// than the header check did cannot allocate beyond it.
int AllocationLimitMegabytes(const DeclaredPicture& declared) {
    const int64_t bytes = int64_t(declared.width) * declared.height * 8;
    // The division rounds down and 2 is added, so a small picture never yields 0, which Qt takes
    // as no limit: 100 x 100 gives 0 + 2 = 2, 8192 x 8192 gives 512 + 2 = 514.
    return int(bytes / (1024 * 1024)) + 2;
}

const char* QtFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp:
        return "bmp";
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Gif:
        return "gif";
    case PictureFormat::Tga:
    case PictureFormat::Other:
        break;
    }
    // Null makes DecodeWithQt detect the format itself; only Other gets that far, as DecodePicture
    // sends TGA to stb_image.
    return nullptr;
}

bool IsFormatOfOurOwn(const QByteArray& name) {
    static const char* const kOwn[] = {"bmp", "dib", "png", "jpeg", "jpg", "gif", "tga"};
    for (const char* own : kOwn)
        if (name == own) return true;
    return false;
}

Result<QImage> DecodeWithQt(std::span<const uint8_t> bytes, const DeclaredPicture& declared) {
    // Wraps the caller's bytes without copying them, so they must stay alive until the reader is
    // done.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const char* name = QtFormatName(declared.format);
    QImageReader reader(&buffer, name ? QByteArray(name) : QByteArray());
    // A named format is read by its own plugin only; the others by whichever plugin claims them,
    // except ours, whose files would have been recognised by their leading bytes.
    reader.setAutoDetectImageFormat(name == nullptr);
    reader.setAllocationLimit(AllocationLimitMegabytes(declared));
    if (!name && IsFormatOfOurOwn(reader.format())) return NotAPicture();
    // Checked before read() so that an oversized picture is refused undecoded; a plugin that
    // cannot tell its size early gives an invalid one, and the check after read() covers it.
    const QSize size = reader.size();
    if (size.isValid())
        if (auto fits = CheckReportedSize(declared, size.width(), size.height(), bytes.size()); !fits)
            return fits.error();
    QImage image = reader.read();
    if (image.isNull()) return NotAPicture();
    if (auto fits = CheckReportedSize(declared, image.width(), image.height(), bytes.size()); !fits)
        return fits.error();
    return image;
}

Result<QImage> DecodeWithStb(std::span<const uint8_t> bytes) {
    int w = 0, h = 0, channels = 0;
    // The cast to int holds because DecodePicture caps the size at 269484032 bytes. The final 4
    // asks for RGBA whatever the file stores, hence rows of w * 4 bytes below.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return NotAPicture();
    // QImage only borrows stb_image's buffer here, so the deep copy must be made before the buffer
    // is freed.
    QImage copy = QImage(pixels, w, h, w * 4, QImage::Format_RGBA8888).copy();
    stbi_image_free(pixels);
    if (copy.isNull()) return NotAPicture();
    return copy;
}

} // namespace

Result<std::string> ReadPictureFile(const std::filesystem::path& path) {
    switch (KindOfPath(path)) {
    case FileKind::Missing:
        return FileError(ErrorNumber::FileNotFound, "File not found");
    case FileKind::Folder:
        return FileError(ErrorNumber::PathFileAccessError, "is a folder");
    case FileKind::Other:
        return FileError(ErrorNumber::PathFileAccessError, "is not a regular file");
    case FileKind::Regular:
        break;
    }
    auto bytes = ReadRegularFile(path, kLargestPictureFileBytes);
    if (bytes) return bytes;
    // Changed since it was looked at, or unreadable: the reader's own reason, without the path.
    std::string text = bytes.error().description;
    // Cuts everything up to and including the path: "a.bmp is larger than 9 bytes" becomes "is
    // larger than 9 bytes". A text without the path is kept whole.
    const std::string named = OneLineText(path.string()) + " ";
    if (const auto at = text.find(named); at != std::string::npos) text = text.substr(at + named.size());
    return FileError(bytes.error().number, text);
}

Result<QImage> DecodePicture(std::span<const uint8_t> bytes) { return DecodePicture(bytes, kLargestPictureSide); }

Result<QImage> DecodePicture(std::span<const uint8_t> bytes, int largestSide) {
    if (bytes.size() > kLargestPictureFileBytes) return NotAPicture();
    auto declared = CheckDeclaredPicture(bytes);
    if (!declared) return declared.error();
    const auto tooLarge = [largestSide](int width, int height) {
        return MakeError(ErrorNumber::InvalidFileFormat, "declares " + std::to_string(width) + " x " +
                                                             std::to_string(height) + " pixels, more than " +
                                                             std::to_string(largestSide) + " on a side");
    };
    // Either side alone is enough to refuse: with a limit of 1024, 2048 x 16 fails here.
    if (declared->width > largestSide || declared->height > largestSide)
        return tooLarge(declared->width, declared->height);
    auto image = declared->format == PictureFormat::Tga ? DecodeWithStb(bytes) : DecodeWithQt(bytes, *declared);
    // Applies the limit to the decoded size too, as it may differ from the declared one; a
    // decoding error passes through unchanged.
    if (image && (image->width() > largestSide || image->height() > largestSide))
        return tooLarge(image->width(), image->height());
    return image;
}

Result<QImage> LoadPicture(const std::filesystem::path& path) {
    const std::string name = OneLineText(path.string());
    auto bytes = ReadPictureFile(path);
    if (!bytes) {
        // This message puts the name last, since "File not found" cannot follow it as the other
        // reasons do.
        if (bytes.error().number == ErrorNumber::FileNotFound)
            return MakeError(ErrorNumber::FileNotFound, "File not found: " + name);
        return MakeError(bytes.error().number, name + " " + bytes.error().description);
    }
    auto image = DecodePicture(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    if (!image) return MakeError(image.error().number, name + " " + image.error().description);
    return image;
}

} // namespace orvalis

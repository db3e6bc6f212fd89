/*
 * Turns picture bytes, from memory or from a file, into ARGB texels and the format a texture is to
 * keep them in. The file route only reads the bytes and translates read errors, then joins the
 * memory route. That one decodes, applies the colour key, scales and picks the format, in this
 * order.
 */
#include "viewer/render/TextureImageLoader.h"

#include "shared/pictures/PictureDecoding.h"
#include "viewer/render/DeviceResult.h"

namespace orvalis::viewer {

namespace {

void ApplyColourKey(QImage& image, uint32_t colourKey) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == colourKey) row[x] = 0;
    }
}

// The device's code for a picture it cannot make, with the decoder's reason when it has one.
Error InvalidData(const Error& decoding) {
    if (decoding.description == kNotAPicture) return DeviceError(DeviceResult::InvalidData);
    return MakeError(DeviceResult::InvalidData, decoding.description);
}

} // namespace

Result<TextureImage> PrepareTextureImage(std::span<const uint8_t> bytes, int width, int height, int32_t format,
                                         uint32_t colourKey, int largestSide) {
    auto decoded = DecodePicture(bytes, largestSide);
    if (!decoded) return InvalidData(decoded.error());
    // Whether the file has alpha: Qt says so of its pictures; stb_image's always have four channels.
    const bool fileHasAlpha = decoded->hasAlphaChannel();
    // Emptying `decoded` afterwards leaves `image` sole owner of its pixels, so scanLine need not
    // copy them when the conversion merely shared them.
    QImage image = decoded->convertToFormat(QImage::Format_ARGB32);
    *decoded = QImage();
    // Keyed before scaling, since smooth filtering blends key texels with their neighbours and
    // they would no longer match exactly. Alpha counts in the match: 0xFF000000 hits opaque black.
    if (colourKey != 0) ApplyColourKey(image, colourKey);
    // Each side falls back alone: 256 × 128 asked for as 64 × 0 becomes 64 × 128.
    const int w = width > 0 ? width : image.width();
    const int h = height > 0 ? height : image.height();
    if (w != image.width() || h != image.height())
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    TextureImage result;
    // Smooth scaling may return a premultiplied format, so ARGB32 is restored.
    result.argb = image.convertToFormat(QImage::Format_ARGB32);
    if (format != SurfaceFormat::Unknown)
        result.format = format;
    else
        result.format = (fileHasAlpha || colourKey != 0) ? SurfaceFormat::A8R8G8B8 : SurfaceFormat::X8R8G8B8;
    return result;
}

Result<TextureImage> LoadTextureImageFile(const std::filesystem::path& file, int width, int height, int32_t format,
                                          uint32_t colourKey, int largestSide) {
    auto bytes = ReadPictureFile(file);
    if (!bytes) {
        if (bytes.error().number == ErrorNumber::FileNotFound) return DeviceError(DeviceResult::NotFound);
        return MakeError(DeviceResult::InvalidData, bytes.error().description);
    }
    return PrepareTextureImage(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), width, height,
                               format, colourKey, largestSide);
}

} // namespace orvalis::viewer

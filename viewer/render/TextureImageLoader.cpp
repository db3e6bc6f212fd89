#include "viewer/render/TextureImageLoader.h"

#include <fstream>
#include <iterator>
#include <vector>

#include <stb/stb_image.h>

#include "viewer/render/DeviceResult.h"

namespace orvalis::viewer {

namespace {

// stb_image reads every TGA variant (RLE, old files without a footer), which Qt's plugin does not.
QImage DecodeWithStb(std::span<const uint8_t> bytes) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels)
        return {};
    QImage rgba(pixels, w, h, w * 4, QImage::Format_RGBA8888);
    QImage copy = rgba.convertToFormat(QImage::Format_ARGB32);
    stbi_image_free(pixels);
    return copy;
}

bool HasAlphaChannel(const QImage& image) { return image.hasAlphaChannel(); }

void ApplyColourKey(QImage& image, uint32_t colourKey) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == colourKey)
                row[x] = 0;
    }
}

} // namespace

Result<QImage> DecodeTextureBytes(std::span<const uint8_t> bytes) {
    QImage image;
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    if (image.isNull() || image.format() == QImage::Format_Invalid)
        image = DecodeWithStb(bytes);
    if (image.isNull())
        return DeviceError(DeviceResult::InvalidData);
    return image.convertToFormat(QImage::Format_ARGB32);
}

Result<TextureImage> PrepareTextureImage(std::span<const uint8_t> bytes, int width, int height, int32_t format,
                                         uint32_t colourKey) {
    // One decode: Qt's when it reads the bytes (it tells whether the file has alpha), stb_image's otherwise.
    QImage raw;
    raw.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    const bool decodedByQt = !raw.isNull() && raw.format() != QImage::Format_Invalid;
    const bool fileHasAlpha = decodedByQt && HasAlphaChannel(raw);
    QImage image = decodedByQt ? raw.convertToFormat(QImage::Format_ARGB32) : DecodeWithStb(bytes);
    raw = QImage();
    if (image.isNull())
        return DeviceError(DeviceResult::InvalidData);
    if (colourKey != 0)
        ApplyColourKey(image, colourKey);
    const int w = width > 0 ? width : image.width();
    const int h = height > 0 ? height : image.height();
    if (w != image.width() || h != image.height())
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    TextureImage result;
    result.argb = image.convertToFormat(QImage::Format_ARGB32);
    if (format != SurfaceFormat::Unknown)
        result.format = format;
    else
        result.format = (fileHasAlpha || !decodedByQt || colourKey != 0) ? SurfaceFormat::A8R8G8B8
                                                                          : SurfaceFormat::X8R8G8B8;
    return result;
}

Result<TextureImage> LoadTextureImageFile(const std::filesystem::path& file, int width, int height, int32_t format,
                                          uint32_t colourKey) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return DeviceError(DeviceResult::NotFound);
    const std::streamoff size = in.tellg();
    std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return DeviceError(DeviceResult::NotFound);
    return PrepareTextureImage(bytes, width, height, format, colourKey);
}

} // namespace orvalis::viewer

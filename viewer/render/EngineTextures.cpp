// The engine's texture loaders.
#include <cmath>
#include <span>
#include <string>

#include "shared/FileName.h"
#include "shared/pictures/PictureDecoding.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/Dxt1Blocks.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/TextureImageLoader.h"
#include "viewer/render/clsGraphics.h"

namespace orvalis::viewer {

namespace {

// A regular file only: a folder, FIFO or device where a texture belongs is refused at once.
std::string ReadWholeFile(const std::filesystem::path& path) {
    auto bytes = ReadPictureFile(path);
    // An unreadable file becomes a raised error here, so the callers below only ever see its
    // bytes.
    if (!bytes) Raise(bytes.error());
    return std::move(*bytes);
}

// Turns a prepared image into a device texture. The device is checked first, so without one the
// ObjectNotSet error wins even when the image itself also failed.
TexturePtr MakeTexture(RenderDevice* device, Result<TextureImage> image) {
    if (!device) Raise(ErrorNumber::ObjectNotSet);
    if (!image) Raise(image.error());
    auto texture = device->CreateTexture(*image);
    if (!texture) Raise(texture.error());
    return *texture;
}

} // namespace

// Loads and creates in one go, by the safe path and without building DXT1 blocks, so success also
// writes a log line.
TexturePtr clsGraphics::LoadTexture(const std::filesystem::path& path, int32_t width, int32_t height, int32_t format,
                                    uint32_t colourKey) {
    return CreatePreparedTexture(
        PrepareTextureFile(path, width, height, format, colourKey, true, false, largestTextureSide_), path, true);
}

// Does the file reading and pixel work without using D3DDevice; the side limit comes in as an
// argument instead of being read from largestTextureSide_. Failures are raised, not stored in
// `failure`.
PreparedTexture clsGraphics::PrepareTextureFile(const std::filesystem::path& path, int32_t width, int32_t height,
                                                int32_t format, uint32_t colourKey, bool safeLoading, bool compressDxt1,
                                                int32_t largestSide) {
    PreparedTexture prepared;
    Result<TextureImage> image = [&] {
        if (!safeLoading) return LoadTextureImageFile(path, width, height, format, colourKey, largestSide);
        const std::string bytes = ReadWholeFile(path);
        // Set on the safe path alone, which is also the one whose size CreatePreparedTexture logs.
        prepared.fileBytes = bytes.size();
        return PrepareTextureImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), width,
                                   height, format, colourKey, largestSide);
    }();
    if (!image) Raise(image.error());
    prepared.image = std::move(*image);
    // Blocks are built only when asked for and when the image came out as DXT1; the ARGB texels
    // stay beside them.
    if (compressDxt1 && prepared.image.format == SurfaceFormat::DXT1)
        prepared.image.dxt1Blocks = CompressDxt1(prepared.image.argb);
    return prepared;
}

TexturePtr clsGraphics::CreatePreparedTexture(PreparedTexture prepared, const std::filesystem::path& path,
                                              bool safeLoading) {
    // A failure carried over from preparation surfaces here, before the device is used.
    if (prepared.failure) std::rethrow_exception(prepared.failure);
    TexturePtr texture = MakeTexture(D3DDevice.get(), std::move(prepared.image));
    if (safeLoading) {
        // Rounds to whole kilobytes with halves going to the even number in the default rounding
        // mode: 2560 bytes (2.5) logs as 2kb, 3584 bytes (3.5) as 4kb.
        const auto kb = static_cast<int64_t>(std::nearbyint(static_cast<double>(prepared.fileBytes) / 1024.0));
        LogFileLine("LoadTexture() Succeeded in loading: " + GetFileName(path.string()) + "  (" + std::to_string(kb) +
                    "kb)");
    }
    return texture;
}

// Passes zero sizes, an Unknown format and a zero colour key, and skips the log line.
TexturePtr clsGraphics::CreateTextureFromFile(const std::filesystem::path& path) {
    return MakeTexture(D3DDevice.get(),
                       LoadTextureImageFile(path, 0, 0, SurfaceFormat::Unknown, 0, largestTextureSide_));
}

TexturePtr clsGraphics::CreateTextureFromFileEx(const std::filesystem::path& path, int32_t width, int32_t height,
                                                int32_t format, uint32_t colourKey) {
    return MakeTexture(D3DDevice.get(),
                       LoadTextureImageFile(path, width, height, format, colourKey, largestTextureSide_));
}

} // namespace orvalis::viewer

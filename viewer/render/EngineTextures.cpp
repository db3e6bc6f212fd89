// The engine's texture loaders.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "shared/FileName.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/Dxt1Blocks.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/TextureImageLoader.h"
#include "viewer/render/clsGraphics.h"

namespace orvalis::viewer {

namespace {

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        Raise(ErrorNumber::FileNotFound, "File not found");
    const std::streamoff size = in.tellg();
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(size, 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        Raise(ErrorNumber::PathFileAccessError, "Path/File access error");
    return bytes;
}

TexturePtr MakeTexture(RenderDevice* device, Result<TextureImage> image) {
    if (!device)
        Raise(EngineErrorNumber::ObjectNotSet, "Object variable or With block variable not set");
    if (!image)
        Raise(image.error());
    auto texture = device->CreateTexture(*image);
    if (!texture)
        Raise(texture.error());
    return *texture;
}

} // namespace

TexturePtr clsGraphics::LoadTexture(const std::filesystem::path& path, int32_t width, int32_t height, int32_t format,
                                    uint32_t colourKey) {
    return CreatePreparedTexture(PrepareTextureFile(path, width, height, format, colourKey, true, false), path, true);
}

PreparedTexture clsGraphics::PrepareTextureFile(const std::filesystem::path& path, int32_t width, int32_t height,
                                                int32_t format, uint32_t colourKey, bool safeLoading,
                                                bool compressDxt1) {
    PreparedTexture prepared;
    Result<TextureImage> image = [&] {
        if (!safeLoading)
            return LoadTextureImageFile(path, width, height, format, colourKey);
        const std::vector<uint8_t> bytes = ReadWholeFile(path);
        prepared.fileBytes = bytes.size();
        return PrepareTextureImage(bytes, width, height, format, colourKey);
    }();
    if (!image)
        Raise(image.error());
    prepared.image = std::move(*image);
    if (compressDxt1 && prepared.image.format == SurfaceFormat::DXT1)
        prepared.image.dxt1Blocks = CompressDxt1(prepared.image.argb);
    return prepared;
}

TexturePtr clsGraphics::CreatePreparedTexture(PreparedTexture prepared, const std::filesystem::path& path,
                                              bool safeLoading) {
    if (prepared.failure)
        std::rethrow_exception(prepared.failure);
    TexturePtr texture = MakeTexture(D3DDevice.get(), std::move(prepared.image));
    if (safeLoading) {
        const auto kb = static_cast<int64_t>(std::nearbyint(static_cast<double>(prepared.fileBytes) / 1024.0));
        LogFileLine("LoadTexture() Succeeded in loading: " + GetFileName(path.string()) + "  (" + std::to_string(kb) +
                    "kb)");
    }
    return texture;
}

TexturePtr clsGraphics::CreateTextureFromFile(const std::filesystem::path& path) {
    return MakeTexture(D3DDevice.get(), LoadTextureImageFile(path, 0, 0, SurfaceFormat::Unknown, 0));
}

TexturePtr clsGraphics::CreateTextureFromFileEx(const std::filesystem::path& path, int32_t width, int32_t height,
                                                int32_t format, uint32_t colourKey) {
    return MakeTexture(D3DDevice.get(), LoadTextureImageFile(path, width, height, format, colourKey));
}

} // namespace orvalis::viewer

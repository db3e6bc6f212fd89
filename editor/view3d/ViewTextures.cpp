#include "editor/view3d/ViewTextures.h"

#include <cstdio>

#include "shared/FileLookup.h"
#include "shared/FileName.h"
#include "viewer/render/TextureImageLoader.h"

namespace orvalis::editor {

namespace {
constexpr int kTileTexels = 256;

std::string TileName(int column, int row) {
    char name[32];
    std::snprintf(name, sizeof name, "texturemap%02d-%02d.bmp", column, row);
    return name;
}
} // namespace

std::optional<TileImages> DecodeTextureTiles(const std::filesystem::path& programFolder, const std::string& folder) {
    if (folder.empty() || !IsBareFileName(folder)) return std::nullopt;
    TileImages tiles;
    for (int column = 0; column < 16; ++column)
        for (int row = 0; row < 16; ++row) {
            const auto path =
                ResolveIgnoringCase(programFolder, std::filesystem::path("tex") / folder / TileName(column, row));
            auto image = viewer::LoadTextureImageFile(path, kTileTexels, kTileTexels, viewer::SurfaceFormat::DXT1, 0);
            if (!image) return std::nullopt;
            tiles[static_cast<size_t>(column * 16 + row)] = std::move(*image);
        }
    return tiles;
}

std::optional<std::array<viewer::TextureImage, 4>> DecodeSkyTextures(const std::filesystem::path& programFolder,
                                                                     const std::array<std::string, 4>& names) {
    std::array<viewer::TextureImage, 4> sky;
    for (size_t k = 0; k < names.size(); ++k) {
        if (names[k].empty() || !IsBareFileName(names[k])) return std::nullopt;
        auto image = viewer::LoadTextureImageFile(ResolveIgnoringCase(programFolder, std::filesystem::path("tex") / names[k]),
                                                  0, 0, viewer::SurfaceFormat::Unknown, 0);
        if (!image) return std::nullopt;
        sky[k] = std::move(*image);
    }
    return sky;
}

} // namespace orvalis::editor

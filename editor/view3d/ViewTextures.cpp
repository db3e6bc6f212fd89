/*
 * Loads the terrain tiles and sky images from the tex folder, matching file names without regard
 * to case. Both loaders are all or nothing: the first bad name or unreadable image drops what was
 * already decoded. For a missing sky, PlainSkyColour picks a colour and PlainSky fills the four
 * images with it.
 */
#include "editor/view3d/ViewTextures.h"

#include <cstdio>

#include "shared/FileLookup.h"
#include "shared/FileName.h"
#include "viewer/render/TextureImageLoader.h"

namespace orvalis::editor {

namespace {
constexpr int kTileTexels = 256;

// Pads both numbers to two digits: column 3, row 12 gives "texturemap03-12.bmp".
std::string TileName(int column, int row) {
    char name[32];
    std::snprintf(name, sizeof name, "texturemap%02d-%02d.bmp", column, row);
    return name;
}
} // namespace

std::optional<TileImages> DecodeTextureTiles(const std::filesystem::path& programFolder, const std::string& folder) {
    // An empty folder name gives up here, before any file is looked for.
    if (folder.empty() || !IsBareFileName(folder)) return std::nullopt;
    TileImages tiles;
    for (int column = 0; column < 16; ++column)
        for (int row = 0; row < 16; ++row) {
            const auto path =
                ResolveIgnoringCase(programFolder, std::filesystem::path("tex") / folder / TileName(column, row));
            auto image = viewer::LoadTextureImageFile(path, kTileTexels, kTileTexels, viewer::SurfaceFormat::DXT1, 0);
            if (!image) return std::nullopt;
            // Column-major order: column 3, row 12 lands at 3 * 16 + 12 = 60.
            tiles[static_cast<size_t>(column * 16 + row)] = std::move(*image);
        }
    return tiles;
}

std::optional<SkyImages> DecodeSkyTextures(const std::filesystem::path& programFolder,
                                           const std::array<std::string, 4>& names) {
    SkyImages sky;
    for (size_t k = 0; k < names.size(); ++k) {
        if (names[k].empty() || !IsBareFileName(names[k])) return std::nullopt;
        auto image =
            viewer::LoadTextureImageFile(ResolveIgnoringCase(programFolder, std::filesystem::path("tex") / names[k]), 0,
                                         0, viewer::SurfaceFormat::Unknown, 0);
        if (!image) return std::nullopt;
        sky[k] = std::move(*image);
    }
    return sky;
}

QRgb PlainSkyColour(const WorldSettings& settings) {
    // All three channels must be zero; a fog of 0, 0, 1 is used as it is. Either way the colour is
    // opaque, since qRgb sets alpha to 255.
    if (settings.fogRed == 0 && settings.fogGreen == 0 && settings.fogBlue == 0) return kPlainSkyColour;
    return qRgb(settings.fogRed, settings.fogGreen, settings.fogBlue);
}

SkyImages PlainSky(QRgb colour) {
    constexpr int kTexels = 8; // drawn unfiltered and stretched: any size shows the one colour
    SkyImages sky;
    for (viewer::TextureImage& side : sky) {
        side.argb = QImage(kTexels, kTexels, QImage::Format_ARGB32);
        side.argb.fill(colour);
    }
    return sky;
}

} // namespace orvalis::editor

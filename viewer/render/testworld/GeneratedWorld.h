#pragma once
// Small generated worlds for the engine's tests and benchmarks: a landscape package in hmp/, its
// 256 tile bitmaps in tex/NAME/, four sky textures and the fixed textures, all in a program folder.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QRgb>

#include "shared/Package.h"
#include "shared/Vector.h"

namespace orvalis::viewer::testworld {

struct WorldRecipe {
    std::string name = "hills";
    // Stored height 0..255 of grid point (x, y).
    std::function<float(int x, int y)> height = [](int, int) { return 50.0f; };
    WorldSettings settings = DefaultSettings();
    std::vector<ObjectEntry> objects;
    int tileSide = 32; // pixels per side of each tile bitmap
    // Colour of pixel (px, py) of tile (column, row); by default one solid colour per tile.
    std::function<QRgb(int column, int row, int px, int py)> tileColour;
    std::string tilePrefix = "texturemap";          // the editor's upper-case "TextureMap" is found too
    std::optional<std::pair<int, int>> missingTile; // (column, row) left out
    bool writeSkyTextures = true;

    static WorldSettings DefaultSettings();
};

// One solid colour per tile, every tile different.
QRgb SolidTileColour(int column, int row);
// The colour of sky texture k (0..3) as DefaultSettings names them.
QRgb SkyColour(int k);

// Writes the world; false when a file could not be written. The package is hmp/NAME.lnd.
bool WriteGeneratedWorld(const std::filesystem::path& programFolder, const WorldRecipe& recipe);
std::filesystem::path PackagePath(const std::filesystem::path& programFolder, const WorldRecipe& recipe);

// Writes a solid-colour picture in the format its extension names (.bmp, .jpg, .tga).
bool WriteSolidPicture(const std::filesystem::path& file, QRgb colour, int side);

} // namespace orvalis::viewer::testworld

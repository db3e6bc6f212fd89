#pragma once
// Texture images the 3D view decodes off the window thread, ready for upload: the 256 tiles of a
// texture folder and the four sky textures, found in the program folder as the viewer finds them.
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "shared/Package.h"
#include "viewer/render/RenderDevice.h"

namespace orvalis::editor {

using TileImages = std::array<viewer::TextureImage, 256>; // column · 16 + row

// tex/FOLDER/texturemapCC-RR.bmp at 256 × 256; nothing unless every tile exists and decodes.
std::optional<TileImages> DecodeTextureTiles(const std::filesystem::path& programFolder, const std::string& folder);

using SkyImages = std::array<viewer::TextureImage, 4>;

// tex/NAME for each of the four names; nothing unless all four decode.
std::optional<SkyImages> DecodeSkyTextures(const std::filesystem::path& programFolder,
                                           const std::array<std::string, 4>& names);

// The sky shown while a sky texture is missing is one plain colour all round: the fog's, so the
// distant ground fades into it, or a light blue while the fog is black (a new landscape's), which
// the view's fog then takes as well.
inline constexpr QRgb kPlainSkyColour = 0xFF8CB4E6;
QRgb PlainSkyColour(const WorldSettings& settings);
SkyImages PlainSky(QRgb colour);

} // namespace orvalis::editor

#pragma once
// Texture images the 3D view decodes off the window thread, ready for upload: the 256 tiles of a
// texture folder and the four sky textures, found in the program folder as the viewer finds them.
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "viewer/render/RenderDevice.h"

namespace orvalis::editor {

using TileImages = std::array<viewer::TextureImage, 256>; // column · 16 + row

// tex/FOLDER/texturemapCC-RR.bmp at 256 × 256; nothing unless every tile exists and decodes.
std::optional<TileImages> DecodeTextureTiles(const std::filesystem::path& programFolder, const std::string& folder);

// tex/NAME for each of the four names; nothing unless all four decode.
std::optional<std::array<viewer::TextureImage, 4>> DecodeSkyTextures(const std::filesystem::path& programFolder,
                                                                     const std::array<std::string, 4>& names);

} // namespace orvalis::editor

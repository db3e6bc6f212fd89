#pragma once
// The 16 × 16 tile bitmaps of the texture: names, the folder they go to and the 24-bit BMP
// written for each.
#include <filesystem>
#include <string>
#include <string_view>

#include "editor/texture/TextureBuffers.h"
#include "shared/Result.h"

namespace orvalis::editor {

inline constexpr int kTilesPerSide = 16;
inline constexpr int kTileSide = 256;

// "texturemapXX-YY.bmp", written in lower case and found by the viewer whatever the case.
std::string TileFileName(int tileX, int tileY);

// A folder name typed by the user is usable only as one plain path component.
bool IsSingleFolderName(std::string_view name);

// The tile folder NAME under the program folder's tex folder (found ignoring case, an existing
// NAME folder too). Empty when there is no tex folder.
std::filesystem::path TileFolder(const std::filesystem::path& programFolder, const std::string& name);

// Creates the tile folder if missing (only that level) and deletes every bitmap in it, and what
// killed tile writes left behind. Only a folder that cannot be made is an error; one that cannot
// be emptied is reported by writing the tiles.
Result<void> PrepareTileFolder(const std::filesystem::path& folder);

// Writes tile (X, Y) of the texture as its 256 × 256 24-bit uncompressed bitmap, straight from the
// texel rows. The file is replaced atomically (not synced: a tile lost with the machine is made
// again by rendering again); errors name the file and the system's reason. Sweeping the folder's
// stale temporaries is left to PrepareTileFolder.
Result<void> SaveTextureTile(const TexelImage& texels, int tileX, int tileY, const std::filesystem::path& file);

} // namespace orvalis::editor

#pragma once
// The one picture a mesh export embeds: the texture map from its 256 tiles, or, when the folder
// holds none, the preview's colours.
#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/Result.h"

namespace orvalis::editor {

struct LandscapeTexture {
    QImage image;
    int texelsPerStep = 1; // 8 for the tiles, 1 for the preview's colours
    bool fromTiles = false;
};

// Whether tex/NAME holds any tile: the texture then comes from the tiles, at 8 texels a step.
inline constexpr int kTileTexelsPerStep = 8;
bool HasTextureTiles(const std::filesystem::path& programFolder, const std::string& name);

// tex/NAME/texturemapXX-YY.bmp (found ignoring case) laid side by side, cut to the 4000 × 4000
// texels that cover the grid. A folder without a single tile gives the preview colours of the
// normalised `heights`; one with some of them must have them all, each a picture of 256 × 256.
Result<LandscapeTexture> MakeLandscapeTexture(const std::filesystem::path& programFolder, const std::string& name,
                                              const std::vector<float>& heights, float waterLevel);

// The picture as the file embeds it: JPEG for the texture map, PNG for the preview's colours.
struct EncodedPicture {
    std::string bytes;
    const char* mimeType = "image/png";
};
Result<EncodedPicture> EncodeLandscapeTexture(const LandscapeTexture& texture);

} // namespace orvalis::editor

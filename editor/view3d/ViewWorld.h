#pragma once
// The world the 3D view shows, built from member bytes by the viewer's own loaders: the height
// data, terrain cells and water tiles, the world settings and objects as the viewer reads them,
// the two water shapes, and a texture made from the preview's colours for when no tiles exist.
#include <array>
#include <filesystem>
#include <string>

#include <QImage>

#include "shared/Result.h"
#include "viewer/runtime/ViewerState.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/WorldData.h"

namespace orvalis::editor {

inline constexpr int kViewTiles = 16;
inline constexpr int kCellsPerTile = 32;
// Four texels per cell: the engine samples tiles with wrapping, so coarse texels would show a seam
// along every tile edge.
inline constexpr int kFallbackTileTexels = 128;

struct ViewWorld {
    viewer::WorldData world;
    // Only the loaded part is filled: settings, objects and water frames.
    viewer::ViewerState state;
    // Tile (column, row) at column · 16 + row, coloured as the preview, blended between grid points.
    std::array<QImage, kViewTiles * kViewTiles> fallbackTiles;
};

// Reads the members with LoadHeightMapDataEx, then CreateGeometry and GenerateWaterData. The
// debug object's log receives the loaders' error lines. Safe on any thread.
Result<ViewWorld> BuildViewWorld(const viewer::LandscapeMemberBytes& members, const std::filesystem::path& logFolder);

// The preview colour of every grid point, cut into the 16 × 16 tiles the terrain cells use.
std::array<QImage, kViewTiles * kViewTiles> MakeFallbackTiles(const viewer::WorldData& world, float editorWaterLevel);

} // namespace orvalis::editor

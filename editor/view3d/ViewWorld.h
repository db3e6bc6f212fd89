#pragma once
// The world the 3D view shows, built from a package in memory by the viewer's own conversion: the
// height data, terrain cells and water tiles, the world settings and objects as the viewer reads them,
// the two water shapes, and a texture made from the preview's colours for when no tiles exist.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>

#include "shared/Package.h"
#include "shared/Result.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/WorldData.h"

namespace orvalis::editor {

inline constexpr int kViewTiles = 16;
inline constexpr int kCellsPerTile = 32;
// Four texels per cell, each a blend of the grid points around it; the engine samples tiles up to
// their edge texels (clamped), so neighbouring tiles meet without a line.
inline constexpr int kFallbackTileTexels = 128;

using FallbackTiles = std::array<QImage, kViewTiles * kViewTiles>;

struct ViewWorld {
    viewer::LoadedWorld world;
    // Tile (column, row) at column · 16 + row, coloured as the preview, blended between grid points.
    FallbackTiles fallbackTiles;
};

// The two water shapes depend on the water level and roughness alone, so a rebuild that keeps
// both can take the previous ones.
struct WaterShapes {
    float level = 0.0f;
    float roughness = 0.0f;
    std::vector<viewer::WaterFrame> frames;
};

// The water level the preview colours are made against: the settings carry the editor's level.
inline float EditorWaterLevel(const viewer::LoadedWorld& world) { return world.WaterLevel * 5.0f; }

// The fallback tiles of a previous build with what they were coloured from: a tile whose grid
// points (its own and the row and column beyond) and water level are unchanged is taken over.
struct FallbackSource {
    std::vector<float> heights; // element x + 500·y
    float editorWaterLevel = 0.0f;
    FallbackTiles tiles;
};

// Applies the package as the viewer's loader does (ApplyLandscapePackage), then CreateGeometry and
// GenerateWaterData (unless `previousWater` has the same level and roughness, whose frames are then
// taken), and the fallback tiles that differ from `previousTiles`. The debug object's log receives
// the builders' error lines. Safe on any thread; uses a few threads of its own for the independent
// builds. The geometry and water are written into the buffers of `spare` (left empty) where given:
// every element is written again, so the result is that of fresh buffers.
Result<ViewWorld> BuildViewWorld(LandscapePackage package, const std::filesystem::path& logFolder,
                                 const WaterShapes* previousWater = nullptr,
                                 const FallbackSource* previousTiles = nullptr, viewer::LoadedWorld* spare = nullptr);

} // namespace orvalis::editor

#include "editor/view3d/ViewWorld.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "editor/document/PreviewImage.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/TerrainGeometry.h"
#include "viewer/world/WaterData.h"

namespace orvalis::editor {

namespace {
constexpr int kTileJobs = 4;
constexpr int kGeometryThreads = 4;

} // namespace

namespace {

// A colour's three channels 16 bits apart, so weighted sums of up to 64 whole colours stay exact.
uint64_t Spread(uint32_t rgb) {
    return (rgb & 0xFFu) | (uint64_t(rgb >> 8 & 0xFFu) << 16) | (uint64_t(rgb >> 16 & 0xFFu) << 32);
}
uint32_t Gather(uint64_t sum64ths) {
    const uint64_t rounded = sum64ths + ((32ull << 32) | (32ull << 16) | 32ull);
    return 0xFF000000u | uint32_t(rounded >> 6 & 0xFF) | uint32_t(rounded >> 22 & 0xFF) << 8 |
           uint32_t(rounded >> 38 & 0xFF) << 16;
}

// Tile columns [firstColumn, endColumn) of the fallback texture. Texel u of a tile stands at
// (u + 0.5) / 4 cells from its edge: an eighth, three, five or seven eighths of the way between two
// grid points, so the blend is done in eighths, across and then down.
// Whether tile (column, row) of `previous` shows what the heights and level would now give.
bool TileUnchanged(const FallbackSource& previous, const viewer::WorldData& world, float editorWaterLevel, int column,
                   int row) {
    if (previous.editorWaterLevel != editorWaterLevel || previous.heights.size() != world.HeightMap.size() ||
        previous.tiles[static_cast<size_t>(column * kViewTiles + row)].isNull())
        return false;
    const int endX = std::min((column + 1) * kCellsPerTile + 1, kGridSize);
    const int endY = std::min((row + 1) * kCellsPerTile + 1, kGridSize);
    for (int y = row * kCellsPerTile; y < endY; ++y) {
        const size_t first = static_cast<size_t>(column * kCellsPerTile + kGridSize * y);
        const size_t count = static_cast<size_t>(endX - column * kCellsPerTile);
        if (!std::equal(previous.heights.begin() + first, previous.heights.begin() + first + count,
                        world.HeightMap.begin() + first))
            return false;
    }
    return true;
}

void FillFallbackTiles(const viewer::WorldData& world, float editorWaterLevel, FallbackTiles& tiles, int firstColumn,
                       int endColumn, const FallbackSource* previous) {
    constexpr int kTexelsPerCell = kFallbackTileTexels / kCellsPerTile;
    // Tiles taken over from the previous build; the columns left with none to make are skipped.
    std::array<bool, kViewTiles * kViewTiles> kept{};
    if (previous)
        for (int column = firstColumn; column < endColumn; ++column)
            for (int row = 0; row < kViewTiles; ++row) {
                const size_t tile = static_cast<size_t>(column * kViewTiles + row);
                kept[tile] = TileUnchanged(*previous, world, editorWaterLevel, column, row);
                if (kept[tile]) tiles[tile] = previous->tiles[tile];
            }
    auto columnKept = [&](int column) {
        return std::all_of(kept.begin() + column * kViewTiles, kept.begin() + (column + 1) * kViewTiles,
                           [](bool k) { return k; });
    };
    while (firstColumn < endColumn && columnKept(firstColumn)) ++firstColumn;
    while (endColumn > firstColumn && columnKept(endColumn - 1)) --endColumn;
    if (firstColumn == endColumn) return;
    // The preview colour of every grid point these columns touch, one column beyond them.
    const int firstX = firstColumn * kCellsPerTile, endX = std::min(endColumn * kCellsPerTile + 1, kGridSize);
    std::vector<uint64_t> colours(kCellCount);
    for (int y = 0; y < kGridSize; ++y)
        for (int x = firstX; x < endX; ++x)
            colours[static_cast<size_t>(x + kGridSize * y)] =
                Spread(PreviewColour(world.Height(x, y), editorWaterLevel));
    auto colour = [&](int x, int y) {
        return colours[static_cast<size_t>(std::min(x, kGridSize - 1) + kGridSize * y)];
    };
    std::vector<uint64_t> across(static_cast<size_t>(kGridSize) * kFallbackTileTexels); // 8ths, per grid row
    for (int column = firstColumn; column < endColumn; ++column) {
        for (int y = 0; y < kGridSize; ++y)
            for (int u = 0; u < kFallbackTileTexels; ++u) {
                const int x = column * kCellsPerTile + u / kTexelsPerCell;
                const uint64_t w = uint64_t(2 * (u % kTexelsPerCell) + 1);
                across[static_cast<size_t>(y * kFallbackTileTexels + u)] =
                    colour(x, y) * (8 - w) + colour(x + 1, y) * w;
            }
        for (int row = 0; row < kViewTiles; ++row) {
            if (kept[static_cast<size_t>(column * kViewTiles + row)]) continue;
            QImage tile(kFallbackTileTexels, kFallbackTileTexels, QImage::Format_ARGB32);
            for (int v = 0; v < kFallbackTileTexels; ++v) {
                const int y0 = std::min(row * kCellsPerTile + v / kTexelsPerCell, kGridSize - 1);
                const int y1 = std::min(y0 + 1, kGridSize - 1);
                const uint64_t w = uint64_t(2 * (v % kTexelsPerCell) + 1);
                const uint64_t* top = &across[static_cast<size_t>(y0 * kFallbackTileTexels)];
                const uint64_t* bottom = &across[static_cast<size_t>(y1 * kFallbackTileTexels)];
                auto* line = reinterpret_cast<uint32_t*>(tile.scanLine(v));
                for (int u = 0; u < kFallbackTileTexels; ++u) line[u] = Gather(top[u] * (8 - w) + bottom[u] * w);
            }
            tiles[static_cast<size_t>(column * kViewTiles + row)] = std::move(tile);
        }
    }
}

} // namespace

Result<ViewWorld> BuildViewWorld(LandscapePackage package, const std::filesystem::path& logFolder,
                                 const WaterShapes* previousWater, const FallbackSource* previousTiles,
                                 viewer::LoadedWorld* spare) {
    ViewWorld view;
    view.world = viewer::ApplyLandscapePackage(std::move(package));
    if (spare) {
        // Allocated and touched already: filling them again costs no fresh pages.
        view.world.TerrainHeights = std::move(spare->TerrainHeights);
        view.world.TerrainCells = std::move(spare->TerrainCells);
        view.world.WaterTiles = std::move(spare->WaterTiles);
        view.world.WaterFrames = std::move(spare->WaterFrames);
    }
    // The terrain, the water shapes and the fallback texture read only what the load left and
    // write disjoint members, so they are built side by side; the tiles are split further.
    const float editorWaterLevel = EditorWaterLevel(view.world);
    bool geometryBuilt = false, waterBuilt = false;
    {
        std::vector<std::jthread> jobs;
        jobs.emplace_back([&] {
            viewer::clsDebug debug(logFolder);
            viewer::SilentLoadingScreen quiet;
            geometryBuilt = viewer::CreateGeometry(view.world, view.world.WaterLevel, quiet, debug, kGeometryThreads);
        });
        jobs.emplace_back([&] {
            if (previousWater && previousWater->level == view.world.WaterLevel &&
                previousWater->roughness == view.world.Settings.WaterRoughness &&
                previousWater->frames.size() == static_cast<size_t>(viewer::kWaterGridSize * viewer::kWaterGridSize)) {
                view.world.WaterFrames = previousWater->frames;
                waterBuilt = true;
                return;
            }
            viewer::clsDebug debug(logFolder);
            viewer::SilentLoadingScreen quiet;
            waterBuilt = viewer::GenerateWaterData(view.world, quiet, debug);
        });
        for (int part = 0; part < kTileJobs; ++part)
            jobs.emplace_back([&, part] {
                FillFallbackTiles(view.world, editorWaterLevel, view.fallbackTiles, part * kViewTiles / kTileJobs,
                                  (part + 1) * kViewTiles / kTileJobs, previousTiles);
            });
    }
    if (!geometryBuilt) return Error{ErrorNumber::Unnumbered, "The landscape geometry could not be built"};
    if (!waterBuilt) return Error{ErrorNumber::Unnumbered, "The water could not be built"};
    return view;
}

} // namespace orvalis::editor

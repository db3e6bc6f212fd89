/*
 * Builds the static landscape geometry from the decoded height and normal grids. After a size
 * check it converts the heights, makes a four-cornered cell for each terrain square, and then lays
 * flat water tiles at the given level. Both grids are filled by column, either on the calling
 * thread with progress reports or in parallel bands without them. Failures caught here are logged
 * and returned as false.
 */
#include "viewer/world/TerrainGeometry.h"

#include <cmath>
#include <thread>
#include <vector>

#include "shared/ErrorLine.h"
#include "shared/Result.h"
#include "viewer/runtime/RuntimeError.h"

namespace orvalis::viewer {

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The caller keeps x and z within the grid, as the index is not checked. Texture coordinates stay
// 0 until SetTileCoordinates fills them.
TerrainVertex MakeTerrainVertex(const WorldData& world, int x, int z) {
    const size_t index = static_cast<size_t>(x + kGridSize * z);
    const Vector3 n = world.NormalMap[index];
    return {
        static_cast<float>(x), TerrainHeight(world.HeightMap[index]), static_cast<float>(z), n.x, n.y, n.z, 0.0f, 0.0f};
}

// Texture coordinates relative to the tile holding corner (i, j); the corner on the tile's far edge gets 1.
void SetTileCoordinates(TerrainVertex& v, uint8_t tileColumn, uint8_t tileRow) {
    const double u = v.x / 32.0, w = v.z / 32.0;
    v.tu = static_cast<float>(u - std::floor(u));
    v.tv = static_cast<float>(w - std::floor(w));
    // A corner on a 32-unit boundary has fraction 0, which is right only for the tile that starts
    // there. For cell i = 31 in column 0, the corner at x = 32 has u = 1, and u - 1 matches the
    // column, so tu becomes 1. For cell i = 32 in column 1 the same corner does not match and
    // keeps 0.
    if (w - 1.0 == tileRow) v.tv = 1.0f;
    if (u - 1.0 == tileColumn) v.tu = 1.0f;
}

TerrainCell MakeTerrainCell(const WorldData& world, int i, int j) {
    TerrainCell cell;
    // The two corners at j + 1 come first, then the two at j; code that reads a cell's vertices by
    // position depends on this order.
    cell.vertices = {MakeTerrainVertex(world, i, j + 1), MakeTerrainVertex(world, i + 1, j + 1),
                     MakeTerrainVertex(world, i, j), MakeTerrainVertex(world, i + 1, j)};
    cell.tileColumn = static_cast<uint8_t>(std::floor(i / 32.0));
    cell.tileRow = static_cast<uint8_t>(std::floor(j / 32.0));
    for (auto& v : cell.vertices) SetTileCoordinates(v, cell.tileColumn, cell.tileRow);
    return cell;
}

WaterVertex MakeWaterVertex(float x, float y, float z, float tu, float tv) {
    return {{x, y, z}, {0.0f, 1.0f, 0.0f}, kOpaqueWhite, tu, tv};
}

// Tiles are 2 units wide: a = 3 spans x 6..8 with its centre at 7.
WaterTile MakeWaterTile(int a, int b, float level) {
    const auto x = static_cast<float>(2 * a), z = static_cast<float>(2 * b);
    WaterTile tile;
    tile.vertices = {MakeWaterVertex(x, level, z, 0, 0), MakeWaterVertex(x + 2, level, z, 1, 0),
                     MakeWaterVertex(x, level, z + 2, 0, 1), MakeWaterVertex(x + 2, level, z + 2, 1, 1)};
    tile.centreX = x + 1;
    tile.centreZ = z + 1;
    return tile;
}

// Runs `columns(first, end)` over [0, count) as `threads` bands side by side, or in one piece.
template <class Columns> void InBands(int count, int threads, Columns&& columns) {
    // One piece runs on the calling thread, which is what allows the callers to report progress
    // from it.
    if (threads <= 1) return columns(0, count);
    std::vector<std::jthread> bands;
    // Each band ends where the next begins, so no column is skipped or done twice: 499 columns on
    // 4 threads split at 124, 249 and 374. The jthreads join when the vector is destroyed, so the
    // references they capture outlive them.
    for (int band = 0; band < threads; ++band)
        bands.emplace_back([&, band] { columns(band * count / threads, (band + 1) * count / threads); });
}

void BuildTerrainCells(WorldData& world, LoadingScreen& screen, int threads) {
    world.TerrainHeights.resize(world.HeightMap.size());
    for (size_t k = 0; k < world.HeightMap.size(); ++k) world.TerrainHeights[k] = TerrainHeight(world.HeightMap[k]);
    // Sized before the bands start, so they write to separate elements of storage that no longer
    // moves.
    world.TerrainCells.resize(static_cast<size_t>(kTerrainCellsPerSide) * kTerrainCellsPerSide);
    InBands(kTerrainCellsPerSide, threads, [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            for (int j = 0; j < kTerrainCellsPerSide; ++j) world.Cell(i, j) = MakeTerrainCell(world, i, j);
            // With several threads this code runs on the band threads, so the screen is left
            // alone.
            if (threads > 1) continue;
            screen.UpdateProgressBar(static_cast<float>(i / 498.0 * 50.0));
            screen.ProcessEvents();
        }
    });
}

void BuildWaterTiles(WorldData& world, float level, LoadingScreen& screen, int threads) {
    world.WaterTiles.resize(static_cast<size_t>(kWaterTilesPerSide) * kWaterTilesPerSide);
    InBands(kWaterTilesPerSide, threads, [&](int first, int end) {
        for (int a = first; a < end; ++a) {
            for (int b = 0; b < kWaterTilesPerSide; ++b) world.Tile(a, b) = MakeWaterTile(a, b, level);
            if (threads > 1) continue;
            // Water takes the second half of the bar, 50..100, after the terrain's 0..50.
            screen.UpdateProgressBar(static_cast<float>(a / 249.0 * 50.0 + 50.0));
            screen.ProcessEvents();
        }
    });
}

} // namespace

constexpr std::string_view kCreateGeometryFailed = "Error occured in CGraphics::CreateGeometry() ";

bool CreateGeometry(WorldData& world, float WaterLevel, LoadingScreen& screen, clsDebug& debug, int threads) {
    screen.AppendLineToLog("Creating Landscape Geometry");
    // Checked before anything is built, since the vertex code indexes both grids directly; on a
    // mismatch the world is left untouched.
    if (world.HeightMap.size() != size_t(kCellCount) || world.NormalMap.size() != size_t(kCellCount)) {
        debug.WriteToLog(
            ErrorLine(kCreateGeometryFailed, Error{ErrorNumber::SubscriptOutOfRange, "Subscript out of range"}));
        return false;
    }
    try {
        BuildTerrainCells(world, screen, threads);
        BuildWaterTiles(world, WaterLevel, screen, threads);
    } catch (...) {
        // Steps finished before the exception are not undone, so after false the world may hold
        // part of the geometry.
        const Error error = ErrorFromException(std::current_exception());
        debug.WriteToLog(ErrorLine(kCreateGeometryFailed, error));
        return false;
    }
    screen.AppendLineToLog("... Geometry created successfully");
    return true;
}

} // namespace orvalis::viewer

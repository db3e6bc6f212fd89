#pragma once
// The world the engine owns after loading: the package's height map decoded, and the terrain cells
// and water tiles built from it once, in world coordinates.
#include <array>
#include <cstdint>
#include <vector>

#include "shared/Package.h"
#include "shared/Vector.h"
#include "shared/Vertex.h"

namespace orvalis::viewer {

inline constexpr int kTerrainCellsPerSide = kGridSize - 1;
inline constexpr int kWaterTilesPerSide = kGridSize / 2;

// One grid square (i, j)..(i + 1, j + 1); vertices in strip order (i, j + 1), (i + 1, j + 1),
// (i, j), (i + 1, j).
struct TerrainCell {
    std::array<TerrainVertex, 4> vertices;
    uint8_t tileColumn = 0; // texture tile 0..15 holding corner (i, j)
    uint8_t tileRow = 0;
};

// One 2 × 2 block of water at (2a, 2b); vertices (2a, 2b), (2a + 2, 2b), (2a, 2b + 2), (2a + 2, 2b + 2).
struct WaterTile {
    std::array<WaterVertex, 4> vertices;
    float centreX = 0.0f;
    float centreZ = 0.0f;
};

// World height of a grid point: the stored height ÷ 10. Terrain vertices and the frame's culling
// both use this, so a corner computed from the height map has the bits of the cell's vertex.
inline float TerrainHeight(float storedHeight) { return storedHeight / 10.0f; }

struct WorldData {
    std::vector<PackedCell> PackedHeightMap; // element x + 500·y, as read
    std::vector<float> HeightMap;            // 0..255, unscaled
    // The grid points' world heights (TerrainHeight of HeightMap), element x + 500·y: the cells'
    // vertex heights, kept in grid order for the frame's screen test.
    std::vector<float> TerrainHeights;
    std::vector<Vector3> NormalMap;
    int32_t WaterPeriod = 0;               // half-period of the water animation in milliseconds
    std::vector<TerrainCell> TerrainCells; // element i + 499·j
    std::vector<WaterTile> WaterTiles;     // element a + 250·b

    TerrainCell& Cell(int i, int j) { return TerrainCells[static_cast<size_t>(i + kTerrainCellsPerSide * j)]; }
    const TerrainCell& Cell(int i, int j) const {
        return TerrainCells[static_cast<size_t>(i + kTerrainCellsPerSide * j)];
    }
    WaterTile& Tile(int a, int b) { return WaterTiles[static_cast<size_t>(a + kWaterTilesPerSide * b)]; }
    const WaterTile& Tile(int a, int b) const { return WaterTiles[static_cast<size_t>(a + kWaterTilesPerSide * b)]; }
    float Height(int x, int y) const { return HeightMap[static_cast<size_t>(x + kGridSize * y)]; }
};

} // namespace orvalis::viewer

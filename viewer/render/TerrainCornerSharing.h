#pragma once
// The terrain batch's static vertices: each cell's four corners, a corner that neighbouring cells
// of one tile share (same position, normal and texture coordinates) stored once. A corner is keyed
// by its tile and position; when a later cell's copy differs in any bit, it gets a vertex of its own
// and the key names the newer one from then on. Vertices are numbered in the order they are met.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

struct SharedTerrainCorners {
    std::vector<TerrainVertex> vertices;
    std::vector<std::array<uint32_t, 4>> cellCorners; // each cell's corners in strip order
    std::vector<uint8_t> tileOfCell;                  // column · 16 + row
    bool operator==(const SharedTerrainCorners&) const;
};

inline constexpr int kTerrainBatchTiles = 16;

// Either of the two below: the grid's when the corners allow it, else the hash table's.
SharedTerrainCorners ShareTerrainCorners(std::span<const TerrainCell> cells);

// Any cells: corners found through a hash table of (tile, x, z).
SharedTerrainCorners ShareTerrainCornersByHash(std::span<const TerrainCell> cells);

// Cells whose corners lie on the world's whole-number grid points (0 ≤ x, z < 500, as
// CreateGeometry builds them), each point in at most four tiles: corners found by indexing the point directly. The same
// result as the hash table's; nothing when the cells are not of that shape.
std::optional<SharedTerrainCorners> ShareTerrainCornersByGrid(std::span<const TerrainCell> cells);

} // namespace orvalis::viewer

/*
 * Finds the terrain cells and water tiles that a camera's frustum may show. A combined projection
 * and view matrix is turned into six inward planes, and the bounding boxes of the landscape are
 * tested against them. Terrain is tested in two steps, first in square blocks and then cell by
 * cell inside the blocks that pass, while water tiles are tested singly. Each hit adds an index to
 * a list and widens the rectangle around the hits.
 */
#include "viewer/world/FrustumCulling.h"

#include <algorithm>
#include <limits>

namespace orvalis::viewer {

namespace {

constexpr int kBlockCells = 32; // cells per side of a block tested as a whole first
// Rounded up so a partial last block is still covered: 499 cells a side would give (499 + 31) / 32
// = 16 blocks, the last one 19 cells wide.
constexpr int kBlocksPerSide = (kTerrainCellsPerSide + kBlockCells - 1) / kBlockCells;

// glm indexes a matrix by column first, so a row has to be gathered across the four columns.
glm::vec4 Row(const glm::mat4& m, int row) { return {m[0][row], m[1][row], m[2][row], m[3][row]}; }

// Starts inverted, so the first height added becomes both the lowest and the highest.
struct HeightSpan {
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    void Add(float y) {
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
};

HeightSpan SpanOf(const TerrainCell& cell) {
    HeightSpan span;
    for (const TerrainVertex& v : cell.vertices) span.Add(v.y);
    return span;
}

} // namespace

// A point is in view when -w <= x <= w, -w <= y <= w and 0 <= z <= w in clip space; each bound
// gives one plane as a sum or difference of rows. The near plane is z alone because depth starts
// at 0. The planes are not normalised, which is enough for a test that reads only the sign.
ViewFrustum ViewFrustum::Of(const glm::mat4& m) {
    const glm::vec4 x = Row(m, 0), y = Row(m, 1), z = Row(m, 2), w = Row(m, 3);
    return {{w + x, w - x, w + y, w - y, z, w - z}};
}

bool ViewFrustum::ReachesInto(const glm::vec3& lowest, const glm::vec3& highest) const {
    for (const glm::vec4& p : planes) {
        // The box's corner furthest along the plane's normal.
        const glm::vec3 far{p.x >= 0 ? highest.x : lowest.x, p.y >= 0 ? highest.y : lowest.y,
                            p.z >= 0 ? highest.z : lowest.z};
        // If even this corner is behind the plane, the whole box is. With plane (1, 0, 0, -5) and
        // a box spanning x 2..4, 4 - 5 = -1 rejects it; a box that just touches the plane gives 0
        // and is kept.
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
    }
    return true;
}

void SelectInFrustum(const ViewFrustum& frustum, const WorldData& world, float waterLowest, float waterHighest,
                     FrustumSelection& selection) {
    selection.cells.clear();
    selection.tiles.clear();
    CullingRanges& r = selection.ranges;
    // Each minimum starts above and each maximum below the valid indices, so the first hit sets
    // both.
    r = {kTerrainCellsPerSide, -1, kTerrainCellsPerSide, -1, kWaterTilesPerSide, -1, kWaterTilesPerSide, -1};
    // A grid that has not been built to its full size selects nothing, rather than being indexed
    // out of range.
    if (world.TerrainCells.size() == static_cast<size_t>(kTerrainCellsPerSide) * kTerrainCellsPerSide) {
        for (int bz = 0; bz < kBlocksPerSide; ++bz)
            for (int bx = 0; bx < kBlocksPerSide; ++bx) {
                const int x0 = bx * kBlockCells, z0 = bz * kBlockCells;
                const int x1 = std::min(x0 + kBlockCells, kTerrainCellsPerSide);
                const int z1 = std::min(z0 + kBlockCells, kTerrainCellsPerSide);
                HeightSpan block;
                for (int z = z0; z < z1; ++z)
                    for (int x = x0; x < x1; ++x) {
                        const HeightSpan cell = SpanOf(world.Cell(x, z));
                        block.Add(cell.lowest);
                        block.Add(cell.highest);
                    }
                // The block's box encloses the boxes of its cells, so rejecting it cannot lose a
                // cell that would have passed on its own.
                if (!frustum.ReachesInto({float(x0), block.lowest, float(z0)}, {float(x1), block.highest, float(z1)}))
                    continue;
                for (int z = z0; z < z1; ++z)
                    for (int x = x0; x < x1; ++x) {
                        const HeightSpan cell = SpanOf(world.Cell(x, z));
                        if (!frustum.ReachesInto({float(x), cell.lowest, float(z)},
                                                 {float(x + 1), cell.highest, float(z + 1)}))
                            continue;
                        selection.cells.push_back(static_cast<uint32_t>(x + kTerrainCellsPerSide * z));
                        r.minX = std::min(r.minX, x);
                        r.maxX = std::max(r.maxX, x);
                        r.minZ = std::min(r.minZ, z);
                        r.maxZ = std::max(r.maxZ, z);
                    }
            }
    }
    if (world.WaterTiles.size() == static_cast<size_t>(kWaterTilesPerSide) * kWaterTilesPerSide) {
        for (int b = 0; b < kWaterTilesPerSide; ++b)
            for (int a = 0; a < kWaterTilesPerSide; ++a) {
                // A tile is 2 world units wide: tile a = 10 spans x 20..22.
                if (!frustum.ReachesInto({2.0f * a, waterLowest, 2.0f * b},
                                         {2.0f * a + 2.0f, waterHighest, 2.0f * b + 2.0f}))
                    continue;
                selection.tiles.push_back(static_cast<uint32_t>(a + kWaterTilesPerSide * b));
                r.wMinX = std::min(r.wMinX, a);
                r.wMaxX = std::max(r.wMaxX, a);
                r.wMinZ = std::min(r.wMinZ, b);
                r.wMaxZ = std::max(r.wMaxZ, b);
            }
    }
    // Nothing selected: empty ranges of one candidate each, so the statistics stay defined.
    if (r.maxX < r.minX) r.minX = r.maxX = r.minZ = r.maxZ = 0;
    // Testing x is enough, since a hit updates the x and z bounds together.
    if (r.wMaxX < r.wMinX) r.wMinX = r.wMaxX = r.wMinZ = r.wMaxZ = 0;
}

} // namespace orvalis::viewer

#pragma once
// The per-frame culling of the terrain and water: a 46° cone from the eye, the rectangle around it
// (widened by 3 cells and clamped to the grids), and the screen test of each candidate's corners.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "shared/Vector.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

struct CullingCone {
    Vector2 A;  // the eye, rounded to whole cells
    Vector2 P1; // end of the left edge
    Vector2 P2; // end of the right edge
    int16_t leftAngle = 0;
    int16_t rightAngle = 0;
};

CullingCone ComputeCullingCone(Vector3 CamPos, float CamAng, float drawDepth, const clsMaths& maths);

struct CullingRanges {
    int32_t minX = 0, maxX = 0, minZ = 0, maxZ = 0;     // terrain cells, 0..498
    int32_t wMinX = 0, wMaxX = 0, wMinZ = 0, wMaxZ = 0; // water tiles, 0..249
    // Cells plus tiles the frame tests.
    int32_t CandidateCount() const;
};

CullingRanges ComputeCullingRanges(const CullingCone& cone);

struct Viewport {
    uint32_t X = 0, Y = 0, Width = 0, Height = 0;
    float MinZ = 0.0f, MaxZ = 1.0f;
};

enum ScreenCode : int32_t {
    kScreenInside = 1,
    kScreenLeft = 3,
    kScreenRight = 4,
    kScreenAbove = 5,
    kScreenBelow = 6,
    kScreenBeyond = 7,
};

// One flag per candidate cell or tile: element (x − first x)·columnStride + (z − first z)·rowStride.
// The flags live in buffers of the calling thread that the next classification overwrites.
struct VisibilityGrid {
    const uint8_t* flags = nullptr;
    size_t columnStride = 0, rowStride = 0;
    bool At(size_t column, size_t row) const { return flags[column * columnStride + row * rowStride] != 0; }
};

// Projects points like a viewport projection of world × view × projection (row-vector Direct3D
// order; the matrices are GLM's column-vector equivalents), with the product formed once.
class ScreenClassifier {
  public:
    ScreenClassifier(const glm::mat4& matProj, const glm::mat4& matView, const glm::mat4& matWorld, Viewport viewport);

    Vector3 Project(Vector3 point) const {
        const glm::vec4 clip = Transform(combined_, point);
        const float inverseW = 1.0f / clip.w;
        return {left_ + (1.0f + clip.x * inverseW) * halfWidth_, top_ + (1.0f - clip.y * inverseW) * halfHeight_,
                viewport_.MinZ + clip.z * inverseW * depthRange_};
    }

    // 3 left, 4 right, 5 above, 6 below (or nearer than MinZ), 7 beyond MaxZ, 1 inside.
    // Width and Height are compared as the right and bottom coordinates.
    int32_t ClassifyScreenPoint(Vector3 point) const {
        const Vector3 p = Project(point);
        if (p.x < left_) return kScreenLeft;
        if (p.x > right_) return kScreenRight;
        if (p.y < top_) return kScreenAbove;
        if (p.y > bottom_) return kScreenBelow;
        if (p.z > viewport_.MaxZ) return kScreenBeyond;
        if (p.z < viewport_.MinZ) return kScreenBelow;
        return kScreenInside;
    }

    // The same as ClassifyScreenPoint(point) == 1. A point that does not project (NaN) counts as
    // inside, as there.
    bool IsInside(Vector3 point) const {
        const Vector3 p = Project(point);
        return !(p.x < left_) & !(p.x > right_) & !(p.y < top_) & !(p.y > bottom_) & !(p.z > viewport_.MaxZ) &
               !(p.z < viewport_.MinZ);
    }

    // IsInside for `count` points given as separate coordinate arrays, written to `inside` (0 or 1).
    // The frame classifies thousands of corners this way; the loop has no branches and vectorises.
    void ClassifyInside(const float* xs, const float* ys, const float* zs, uint8_t* inside, size_t count) const;

    // matrix × (point, 1), each component summed left to right; the batch sums in the same order,
    // so both give the same bits.
    static glm::vec4 Transform(const glm::mat4& m, Vector3 p) {
        glm::vec4 r;
        for (int row = 0; row < 4; ++row) r[row] = m[0][row] * p.x + m[1][row] * p.y + m[2][row] * p.z + m[3][row];
        return r;
    }

    // One flag per candidate terrain cell, as ClassifyTerrainCells.
    VisibilityGrid ClassifyCells(const WorldData& world, const CullingRanges& ranges) const;

    // One flag per candidate water tile, as ClassifyWaterTiles.
    VisibilityGrid ClassifyTiles(const WorldData& world, const CullingRanges& ranges) const;

    // The combined matrix and the viewport's numbers as plain values, for the batch loops.
    struct InsideTest;

  private:
    InsideTest MakeInsideTest() const;

    glm::mat4 combined_;
    Viewport viewport_;
    float left_, top_, right_, bottom_, halfWidth_, halfHeight_, depthRange_;
};

// True when at least one of the four corners is inside.
inline bool IsTerrainCellVisible(const ScreenClassifier& classifier, const TerrainCell& cell) {
    const auto& v = cell.vertices;
    return classifier.IsInside({v[0].x, v[0].y, v[0].z}) | classifier.IsInside({v[1].x, v[1].y, v[1].z}) |
           classifier.IsInside({v[2].x, v[2].y, v[2].z}) | classifier.IsInside({v[3].x, v[3].y, v[3].z});
}

inline bool IsWaterTileVisible(const ScreenClassifier& classifier, const WaterTile& tile) {
    const auto& v = tile.vertices;
    return classifier.IsInside(v[0].position) | classifier.IsInside(v[1].position) |
           classifier.IsInside(v[2].position) | classifier.IsInside(v[3].position);
}

// Which candidate cells have a corner inside, column by column (rowStride 1). The corners are the
// grid points of the region (heights from TerrainHeights), each projected once instead of once per
// cell sharing it.
VisibilityGrid ClassifyTerrainCells(const ScreenClassifier& classifier, const WorldData& world,
                                    const CullingRanges& ranges);

// Which candidate water tiles pass their screen test, column by column (rowStride 1). Tiles keep
// their own corners: their heights differ as each was last animated.
VisibilityGrid ClassifyWaterTiles(const ScreenClassifier& classifier, const WorldData& world,
                                  const CullingRanges& ranges);

// Calls `f(k)` for each k < count whose flag (0 or 1) is set, in increasing k. Mostly the flags
// come in long runs, so eight are tested at once and only the set ones cost a step.
template <class F> void ForEachSetFlag(const uint8_t* flags, size_t count, F&& f) {
    size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; k + 8 <= count; k += 8) {
            uint64_t word;
            std::memcpy(&word, flags + k, sizeof word); // flag j is bit 8·j
            for (; word != 0; word &= word - 1) f(k + static_cast<size_t>(std::countr_zero(word)) / 8);
        }
    }
    for (; k < count; ++k)
        if (flags[k]) f(k);
}

// Calls `visible(cell)` for each candidate cell that passes the screen test (any corner inside),
// column by column (x outer, z inner) as the frame draws them.
template <class Visitor>
void ForEachVisibleTerrainCell(const ScreenClassifier& classifier, const WorldData& world, const CullingRanges& ranges,
                               Visitor&& visible) {
    // The flags come column by column (rowStride 1), the order they are visited in.
    const VisibilityGrid grid = ClassifyTerrainCells(classifier, world, ranges);
    const auto depth = static_cast<size_t>(ranges.maxZ - ranges.minZ + 1);
    for (int x = ranges.minX; x <= ranges.maxX; ++x) {
        const uint8_t* column = grid.flags + static_cast<size_t>(x - ranges.minX) * grid.columnStride;
        ForEachSetFlag(column, depth, [&](size_t row) { visible(world.Cell(x, ranges.minZ + static_cast<int>(row))); });
    }
}

// The same for the water tiles. A tile's test reads only its own vertices, so animating the tiles
// visited before it does not change the outcome.
template <class Visitor>
void ForEachVisibleWaterTile(const ScreenClassifier& classifier, WorldData& world, const CullingRanges& ranges,
                             Visitor&& visible) {
    const VisibilityGrid grid = ClassifyWaterTiles(classifier, world, ranges);
    const auto depth = static_cast<size_t>(ranges.wMaxZ - ranges.wMinZ + 1);
    for (int x = ranges.wMinX; x <= ranges.wMaxX; ++x) {
        const uint8_t* column = grid.flags + static_cast<size_t>(x - ranges.wMinX) * grid.columnStride;
        ForEachSetFlag(column, depth,
                       [&](size_t row) { visible(world.Tile(x, ranges.wMinZ + static_cast<int>(row))); });
    }
}

} // namespace orvalis::viewer

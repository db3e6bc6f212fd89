#include "viewer/world/FrameCulling.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "shared/Numeric.h"
#include "shared/VectorClones.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace orvalis::viewer {

CullingCone ComputeCullingCone(Vector3 CamPos, float CamAng, float drawDepth, const clsMaths& maths) {
    CullingCone cone;
    cone.A = {static_cast<float>(RoundToInt32(CamPos.x)), static_cast<float>(RoundToInt32(CamPos.z))};
    int32_t left = RoundToInt32(CamAng - 23.0f);
    if (left < 0) left += 360;
    int32_t right = RoundToInt32(CamAng + 23.0f);
    if (right > 360) right -= 360;
    cone.leftAngle = static_cast<int16_t>(left);
    cone.rightAngle = static_cast<int16_t>(right);
    const Vector3 l = maths.UnitCircleOf(cone.leftAngle), r = maths.UnitCircleOf(cone.rightAngle);
    cone.P1 = {cone.A.x + drawDepth * l.x, cone.A.y + drawDepth * l.y};
    cone.P2 = {cone.A.x + drawDepth * r.x, cone.A.y + drawDepth * r.y};
    return cone;
}

namespace {
int32_t Smallest(float a, float b, float c) { return std::min({RoundToInt32(a), RoundToInt32(b), RoundToInt32(c)}); }
int32_t Largest(float a, float b, float c) { return std::max({RoundToInt32(a), RoundToInt32(b), RoundToInt32(c)}); }
int32_t Half(int32_t v) { return RoundToInt32(v / 2.0); }
} // namespace

CullingRanges ComputeCullingRanges(const CullingCone& cone) {
    CullingRanges r;
    r.minX = Smallest(cone.A.x, cone.P1.x, cone.P2.x);
    r.maxX = Largest(cone.A.x, cone.P1.x, cone.P2.x);
    r.minZ = Smallest(cone.A.y, cone.P1.y, cone.P2.y);
    r.maxZ = Largest(cone.A.y, cone.P1.y, cone.P2.y);
    r.wMinX = std::clamp(Half(r.minX) - 3, 0, kWaterTilesPerSide - 1);
    r.wMaxX = std::clamp(Half(r.maxX) + 3, 0, kWaterTilesPerSide - 1);
    r.wMinZ = std::clamp(Half(r.minZ) - 3, 0, kWaterTilesPerSide - 1);
    r.wMaxZ = std::clamp(Half(r.maxZ) + 3, 0, kWaterTilesPerSide - 1);
    r.minX = std::clamp(r.minX - 3, 0, kTerrainCellsPerSide - 1);
    r.maxX = std::clamp(r.maxX + 3, 0, kTerrainCellsPerSide - 1);
    r.minZ = std::clamp(r.minZ - 3, 0, kTerrainCellsPerSide - 1);
    r.maxZ = std::clamp(r.maxZ + 3, 0, kTerrainCellsPerSide - 1);
    return r;
}

int32_t CullingRanges::CandidateCount() const {
    return (maxX - minX + 1) * (maxZ - minZ + 1) + (wMaxX - wMinX + 1) * (wMaxZ - wMinZ + 1);
}

ScreenClassifier::ScreenClassifier(const glm::mat4& matProj, const glm::mat4& matView, const glm::mat4& matWorld,
                                   Viewport viewport)
    : combined_(matProj * matView * matWorld), viewport_(viewport), left_(static_cast<float>(viewport.X)),
      top_(static_cast<float>(viewport.Y)), right_(static_cast<float>(viewport.Width)),
      bottom_(static_cast<float>(viewport.Height)), halfWidth_(static_cast<float>(viewport.Width) * 0.5f),
      halfHeight_(static_cast<float>(viewport.Height) * 0.5f), depthRange_(viewport.MaxZ - viewport.MinZ) {}

namespace {

// The screen-space half of IsInside: the viewport mapping of clip coordinates and the comparisons.
struct ScreenTerms {
    float left, top, right, bottom, halfWidth, halfHeight, minZ, maxZ, depthRange;

    uint8_t InsideOfClip(float cx, float cy, float cz, float cw) const {
        const float inverseW = 1.0f / cw;
        const float sx = left + (1.0f + cx * inverseW) * halfWidth;
        const float sy = top + (1.0f - cy * inverseW) * halfHeight;
        const float sz = minZ + cz * inverseW * depthRange;
        return static_cast<uint8_t>(!(sx < left) & !(sx > right) & !(sy < top) & !(sy > bottom) & !(sz > maxZ) &
                                    !(sz < minZ));
    }
};

} // namespace

// The classifier's numbers copied into locals, so that the byte stores of the loops below cannot
// alias them and the loops vectorise.
struct ScreenClassifier::InsideTest {
    float m[16];
    ScreenTerms screen;

    // The arithmetic of Project and the comparisons of IsInside, operation for operation.
    uint8_t operator()(float x, float y, float z) const {
        return screen.InsideOfClip(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                                   m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]);
    }
};

namespace {

// The loops below are plain array loops that the compiler vectorises, built for more than one
// processor (ORVALIS_VECTOR_CLONES).

// IsInside for `count` points given as coordinate arrays.
ORVALIS_VECTOR_CLONES
void ClassifyPoints(const ScreenClassifier::InsideTest& terms, const float* __restrict xs, const float* __restrict ys,
                    const float* __restrict zs, uint8_t* __restrict inside, size_t count) {
    const ScreenClassifier::InsideTest test = terms;
    for (size_t i = 0; i < count; ++i) inside[i] = test(xs[i], ys[i], zs[i]);
}

// One row of grid points at a fixed z. Each clip component is ((m[r]·x + m[4 + r]·y) + m[8 + r]·z)
// + m[12 + r], summed as InsideTest sums it; the x products are the same on every row and the z
// products along the row, so the caller forms them once. The same products added in the same
// order give the same bits.
struct GridRowTerms {
    const float* columnProducts[4]; // m[r]·x for each point of the row
    float heightFactor[4];          // m[4 + r]
    float rowProduct[4];            // m[8 + r]·z
    float constant[4];              // m[12 + r]
    ScreenTerms screen;
};

ORVALIS_VECTOR_CLONES
void ClassifyGridRow(const GridRowTerms& terms, const float* __restrict heights, uint8_t* __restrict inside,
                     size_t count) {
    const float* __restrict px = terms.columnProducts[0];
    const float* __restrict py = terms.columnProducts[1];
    const float* __restrict pz = terms.columnProducts[2];
    const float* __restrict pw = terms.columnProducts[3];
    const float hx = terms.heightFactor[0], hy = terms.heightFactor[1], hz = terms.heightFactor[2],
                hw = terms.heightFactor[3];
    const float rx = terms.rowProduct[0], ry = terms.rowProduct[1], rz = terms.rowProduct[2], rw = terms.rowProduct[3];
    const float cx = terms.constant[0], cy = terms.constant[1], cz = terms.constant[2], cw = terms.constant[3];
    const ScreenTerms screen = terms.screen;
    for (size_t i = 0; i < count; ++i) {
        const float y = heights[i];
        inside[i] = screen.InsideOfClip(((px[i] + hx * y) + rx) + cx, ((py[i] + hy * y) + ry) + cy,
                                        ((pz[i] + hz * y) + rz) + cz, ((pw[i] + hw * y) + rw) + cw);
    }
}

// Reused from frame to frame so that the culling allocates nothing once the buffers have grown.
struct CullingScratch {
    std::vector<uint8_t> corners, cells, tiles, tileCorners;
    std::vector<float> products, xs, ys, zs;
};

CullingScratch& Scratch() {
    thread_local CullingScratch scratch;
    return scratch;
}

template <class T> T* Sized(std::vector<T>& v, size_t count) {
    if (v.size() < count) v.resize(count);
    return v.data();
}

} // namespace

void ScreenClassifier::ClassifyInside(const float* xs, const float* ys, const float* zs, uint8_t* inside,
                                      size_t count) const {
    ClassifyPoints(MakeInsideTest(), xs, ys, zs, inside, count);
}

void ScreenClassifier::ClassifyGridPoints(const float* heights, size_t heightStride, int firstX, size_t width,
                                          int firstZ, size_t depth, uint8_t* inside) const {
    const InsideTest test = MakeInsideTest();
    float* products = Sized(Scratch().products, 4 * width);
    GridRowTerms terms{};
    for (int r = 0; r < 4; ++r) {
        float* column = products + static_cast<size_t>(r) * width;
        for (size_t i = 0; i < width; ++i) column[i] = test.m[r] * static_cast<float>(firstX + static_cast<int>(i));
        terms.columnProducts[r] = column;
        terms.heightFactor[r] = test.m[4 + r];
        terms.constant[r] = test.m[12 + r];
    }
    terms.screen = test.screen;
    for (size_t row = 0; row < depth; ++row) {
        const auto z = static_cast<float>(firstZ + static_cast<int>(row));
        for (int r = 0; r < 4; ++r) terms.rowProduct[r] = test.m[8 + r] * z;
        ClassifyGridRow(terms, heights + row * heightStride, inside + row * width, width);
    }
}

ScreenClassifier::InsideTest ScreenClassifier::MakeInsideTest() const {
    InsideTest t;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) t.m[4 * col + row] = combined_[col][row];
    t.screen = {left_, top_, right_, bottom_, halfWidth_, halfHeight_, viewport_.MinZ, viewport_.MaxZ, depthRange_};
    return t;
}

// The grid points are read row by row straight from the compact heights (their memory order):
// every cell's vertices are these points, placed by CreateGeometry.
VisibilityGrid ClassifyTerrainCells(const ScreenClassifier& classifier, const WorldData& world,
                                    const CullingRanges& ranges) {
    CullingScratch& scratch = Scratch();
    const size_t width = static_cast<size_t>(ranges.maxX - ranges.minX + 1);
    const size_t depth = static_cast<size_t>(ranges.maxZ - ranges.minZ + 1);
    const size_t pointWidth = width + 1;
    uint8_t* corners = Sized(scratch.corners, pointWidth * (depth + 1));
    const float* first = world.TerrainHeights.data() +
                         static_cast<size_t>(kGridSize) * static_cast<size_t>(ranges.minZ) +
                         static_cast<size_t>(ranges.minX);
    classifier.ClassifyGridPoints(first, kGridSize, ranges.minX, pointWidth, ranges.minZ, depth + 1, corners);
    uint8_t* __restrict cells = Sized(scratch.cells, width * depth);
    for (size_t j = 0; j < depth; ++j) {
        const uint8_t* __restrict near = corners + j * pointWidth;
        const uint8_t* __restrict far = near + pointWidth;
        uint8_t* __restrict out = cells + j;
        for (size_t i = 0; i < width; ++i) out[i * depth] = near[i] | near[i + 1] | far[i] | far[i + 1];
    }
    return {cells, depth, 1};
}

// Tiles keep their own corners; they are read row by row, the order they lie in memory, and
// their flags written column by column, the order they are visited in.
VisibilityGrid ClassifyWaterTiles(const ScreenClassifier& classifier, const WorldData& world,
                                  const CullingRanges& ranges) {
    return classifier.ClassifyTiles(world, ranges);
}

VisibilityGrid ScreenClassifier::ClassifyTiles(const WorldData& world, const CullingRanges& ranges) const {
    CullingScratch& scratch = Scratch();
    const size_t width = static_cast<size_t>(ranges.wMaxX - ranges.wMinX + 1);
    const size_t depth = static_cast<size_t>(ranges.wMaxZ - ranges.wMinZ + 1);
    uint8_t* tiles = Sized(scratch.tiles, width * depth);
    // A row of tiles at a time: the corners gathered into coordinate arrays (tile i's at 4i..4i + 3),
    // classified together, then any of each tile's four.
    const size_t points = 4 * width;
    float* xs = Sized(scratch.xs, points);
    float* ys = Sized(scratch.ys, points);
    float* zs = Sized(scratch.zs, points);
    uint8_t* corners = Sized(scratch.tileCorners, points);
    const InsideTest test = MakeInsideTest();
    for (int z = ranges.wMinZ; z <= ranges.wMaxZ; ++z) {
        const WaterTile* tile = &world.Tile(ranges.wMinX, z);
        for (size_t i = 0; i < width; ++i) {
#if defined(__SSE2__)
            // Each vertex's position and the normal's x after it, loaded whole and transposed.
            static_assert(sizeof(WaterVertex) == 9 * sizeof(float) && offsetof(WaterVertex, position) == 0 &&
                          offsetof(WaterVertex, normal) == 3 * sizeof(float));
            const float* v = &tile[i].vertices[0].position.x;
            __m128 x = _mm_loadu_ps(v), y = _mm_loadu_ps(v + 9), z4 = _mm_loadu_ps(v + 18),
                   unused = _mm_loadu_ps(v + 27);
            _MM_TRANSPOSE4_PS(x, y, z4, unused);
            _mm_storeu_ps(xs + 4 * i, x);
            _mm_storeu_ps(ys + 4 * i, y);
            _mm_storeu_ps(zs + 4 * i, z4);
#else
            for (size_t k = 0; k < 4; ++k) {
                xs[4 * i + k] = tile[i].vertices[k].position.x;
                ys[4 * i + k] = tile[i].vertices[k].position.y;
                zs[4 * i + k] = tile[i].vertices[k].position.z;
            }
#endif
        }
        ClassifyPoints(test, xs, ys, zs, corners, points);
        uint8_t* out = tiles + static_cast<size_t>(z - ranges.wMinZ);
        for (size_t i = 0; i < width; ++i) {
            const uint8_t* c = corners + 4 * i;
            out[i * depth] = c[0] | c[1] | c[2] | c[3];
        }
    }
    return {tiles, depth, 1};
}

} // namespace orvalis::viewer

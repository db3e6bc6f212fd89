#include "viewer/world/FrameCulling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "shared/Numeric.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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
    : combined_(matProj * matView * matWorld),
      viewport_(viewport),
      left_(static_cast<float>(viewport.X)),
      top_(static_cast<float>(viewport.Y)),
      right_(static_cast<float>(viewport.Width)),
      bottom_(static_cast<float>(viewport.Height)),
      halfWidth_(static_cast<float>(viewport.Width) * 0.5f),
      halfHeight_(static_cast<float>(viewport.Height) * 0.5f),
      depthRange_(viewport.MaxZ - viewport.MinZ) {}

// The classifier's numbers copied into locals, so that the byte stores of the loops below cannot
// alias them and the loops vectorise.
struct ScreenClassifier::InsideTest {
    float m[16];
    float left, top, right, bottom, halfWidth, halfHeight, minZ, maxZ, depthRange;

    // The arithmetic of Project and the comparisons of IsInside, operation for operation.
    uint8_t operator()(float x, float y, float z) const {
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cz = m[2] * x + m[6] * y + m[10] * z + m[14];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        const float inverseW = 1.0f / cw;
        const float sx = left + (1.0f + cx * inverseW) * halfWidth;
        const float sy = top + (1.0f - cy * inverseW) * halfHeight;
        const float sz = minZ + cz * inverseW * depthRange;
        return static_cast<uint8_t>(!(sx < left) & !(sx > right) & !(sy < top) & !(sy > bottom) & !(sz > maxZ) &
                                    !(sz < minZ));
    }
};

#if defined(__SSE2__)
namespace {
// InsideTest four points at a time: the same operations in the same order in each lane (no fused
// multiply-adds on this path), so the same flags. The constants stay in registers or are read as
// operands instead of being spread out again for every point.
struct PackedInsideTest {
    __m128 m[16];
    __m128 one, left, top, right, bottom, minZ, maxZ, halfWidth, halfHeight, depthRange;

    template <class Test> explicit PackedInsideTest(const Test& test) {
        for (int k = 0; k < 16; ++k) m[k] = _mm_set1_ps(test.m[k]);
        one = _mm_set1_ps(1.0f);
        left = _mm_set1_ps(test.left);
        top = _mm_set1_ps(test.top);
        right = _mm_set1_ps(test.right);
        bottom = _mm_set1_ps(test.bottom);
        minZ = _mm_set1_ps(test.minZ);
        maxZ = _mm_set1_ps(test.maxZ);
        halfWidth = _mm_set1_ps(test.halfWidth);
        halfHeight = _mm_set1_ps(test.halfHeight);
        depthRange = _mm_set1_ps(test.depthRange);
    }

    // Bit k set when point k is inside.
    int Mask(__m128 x, __m128 y, __m128 z) const {
        const auto row = [&](int r) {
            return _mm_add_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[r], x), _mm_mul_ps(m[4 + r], y)), _mm_mul_ps(m[8 + r], z)),
                m[12 + r]);
        };
        return MaskOfClip(row(0), row(1), row(2), row(3));
    }

    // The same from the points' clip coordinates.
    int MaskOfClip(__m128 cx, __m128 cy, __m128 cz, __m128 cw) const {
        const __m128 inverseW = _mm_div_ps(one, cw);
        const __m128 sx = _mm_add_ps(left, _mm_mul_ps(_mm_add_ps(one, _mm_mul_ps(cx, inverseW)), halfWidth));
        const __m128 sy = _mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(one, _mm_mul_ps(cy, inverseW)), halfHeight));
        const __m128 sz = _mm_add_ps(minZ, _mm_mul_ps(_mm_mul_ps(cz, inverseW), depthRange));
        // "Not less than" holds for NaN, as the negated comparisons of IsInside do.
        const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_and_ps(_mm_cmpnlt_ps(sx, left), _mm_cmpnlt_ps(right, sx)),
                                                    _mm_and_ps(_mm_cmpnlt_ps(sy, top), _mm_cmpnlt_ps(bottom, sy))),
                                         _mm_and_ps(_mm_cmpnlt_ps(maxZ, sz), _mm_cmpnlt_ps(sz, minZ)));
        return _mm_movemask_ps(inside);
    }
};

// The four flag bytes (0 or 1) of each four-bit mask.
constexpr auto kFlagBytes = [] {
    std::array<std::array<uint8_t, 4>, 16> bytes{};
    for (int mask = 0; mask < 16; ++mask)
        for (int k = 0; k < 4; ++k) bytes[static_cast<size_t>(mask)][static_cast<size_t>(k)] = (mask >> k) & 1;
    return bytes;
}();

void StoreFlags(int mask, uint8_t* out) { std::memcpy(out, kFlagBytes[static_cast<size_t>(mask)].data(), 4); }
} // namespace
#endif

void ScreenClassifier::ClassifyInside(const float* __restrict xs, const float* __restrict ys,
                                      const float* __restrict zs, uint8_t* __restrict inside, size_t count) const {
    const InsideTest test = MakeInsideTest();
    for (size_t i = 0; i < count; ++i) inside[i] = test(xs[i], ys[i], zs[i]);
}

void ScreenClassifier::ClassifyGridPoints(const float* __restrict heights, size_t heightStride, int firstX,
                                          size_t width, int firstZ, size_t depth, uint8_t* __restrict inside) const {
    const InsideTest test = MakeInsideTest();
#if defined(__SSE2__)
    if (width >= 4) {
        // Each component is ((m[r]·x + m[4 + r]·y) + m[8 + r]·z) + m[12 + r], as InsideTest sums it.
        // The x products are the same on every row and the z products along a row, so they are
        // formed once: the same products, added in the same order, give the same bits.
        struct ColumnProducts {
            __m128 r[4];
        };
        thread_local std::vector<ColumnProducts> columnProducts;
        const size_t groups = (width + 3) / 4;
        columnProducts.resize(groups);
        const PackedInsideTest packed(test);
        // The last group may overlap the one before; it only writes the same flags again.
        const auto groupStart = [&](size_t g) { return std::min(4 * g, width - 4); };
        for (size_t g = 0; g < groups; ++g) {
            const int x = firstX + static_cast<int>(groupStart(g));
            const __m128 xs = _mm_cvtepi32_ps(_mm_setr_epi32(x, x + 1, x + 2, x + 3));
            for (int r = 0; r < 4; ++r) columnProducts[g].r[r] = _mm_mul_ps(packed.m[r], xs);
        }
        for (size_t row = 0; row < depth; ++row) {
            const __m128 z = _mm_set1_ps(static_cast<float>(firstZ + static_cast<int>(row)));
            __m128 rowProducts[4];
            for (int r = 0; r < 4; ++r) rowProducts[r] = _mm_mul_ps(packed.m[8 + r], z);
            const float* rowHeights = heights + row * heightStride;
            uint8_t* out = inside + row * width;
            for (size_t g = 0; g < groups; ++g) {
                const size_t i = groupStart(g);
                const __m128 y = _mm_loadu_ps(rowHeights + i);
                __m128 clip[4];
                for (int r = 0; r < 4; ++r)
                    clip[r] = _mm_add_ps(_mm_add_ps(_mm_add_ps(columnProducts[g].r[r],
                                                               _mm_mul_ps(packed.m[4 + r], y)),
                                                    rowProducts[r]),
                                         packed.m[12 + r]);
                StoreFlags(packed.MaskOfClip(clip[0], clip[1], clip[2], clip[3]), out + i);
            }
        }
        return;
    }
#endif
    for (size_t row = 0; row < depth; ++row) {
        const float z = static_cast<float>(firstZ + static_cast<int>(row));
        for (size_t i = 0; i < width; ++i)
            inside[row * width + i] = test(static_cast<float>(firstX + static_cast<int>(i)), heights[row * heightStride + i], z);
    }
}

ScreenClassifier::InsideTest ScreenClassifier::MakeInsideTest() const {
    InsideTest t;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) t.m[4 * col + row] = combined_[col][row];
    t.left = left_;
    t.top = top_;
    t.right = right_;
    t.bottom = bottom_;
    t.halfWidth = halfWidth_;
    t.halfHeight = halfHeight_;
    t.minZ = viewport_.MinZ;
    t.maxZ = viewport_.MaxZ;
    t.depthRange = depthRange_;
    return t;
}

namespace {
// Reused from frame to frame so that the culling allocates nothing once the buffers have grown.
struct CullingScratch {
    std::vector<uint8_t> corners, cells, tiles;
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
    const InsideTest test = MakeInsideTest();
#if defined(__SSE2__)
    // A tile's four corners side by side, one register per coordinate: each vertex's position
    // and the normal's x that follows it are loaded whole and transposed.
    static_assert(sizeof(WaterVertex) == 9 * sizeof(float) && offsetof(WaterVertex, position) == 0 &&
                  offsetof(WaterVertex, normal) == 3 * sizeof(float));
    const PackedInsideTest packed(test);
    const auto anyInside = [&](const WaterTile& tile) {
        const float* v = &tile.vertices[0].position.x;
        __m128 x = _mm_loadu_ps(v), y = _mm_loadu_ps(v + 9), z = _mm_loadu_ps(v + 18), unused = _mm_loadu_ps(v + 27);
        _MM_TRANSPOSE4_PS(x, y, z, unused);
        return static_cast<uint8_t>(packed.Mask(x, y, z) != 0);
    };
#else
    const auto anyInside = [&](const WaterTile& tile) {
        const auto& v = tile.vertices;
        return static_cast<uint8_t>(test(v[0].position.x, v[0].position.y, v[0].position.z) |
                                    test(v[1].position.x, v[1].position.y, v[1].position.z) |
                                    test(v[2].position.x, v[2].position.y, v[2].position.z) |
                                    test(v[3].position.x, v[3].position.y, v[3].position.z));
    };
#endif
    for (int z = ranges.wMinZ; z <= ranges.wMaxZ; ++z) {
        const WaterTile* tile = &world.Tile(ranges.wMinX, z);
        uint8_t* out = tiles + static_cast<size_t>(z - ranges.wMinZ);
        for (size_t i = 0; i < width; ++i) out[i * depth] = anyInside(tile[i]);
    }
    return {tiles, depth, 1};
}

} // namespace orvalis::viewer

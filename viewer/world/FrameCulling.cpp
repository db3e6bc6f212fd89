#include "viewer/world/FrameCulling.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "shared/Numeric.h"
#include "shared/VectorClones.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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

    // 1 inside, 0 outside. A 32-bit flag keeps the batch loops at the width of their floats.
    int32_t InsideOfClip(float cx, float cy, float cz, float cw) const {
        const float inverseW = 1.0f / cw;
        const float sx = left + (1.0f + cx * inverseW) * halfWidth;
        const float sy = top + (1.0f - cy * inverseW) * halfHeight;
        const float sz = minZ + cz * inverseW * depthRange;
        return static_cast<int32_t>(!(sx < left) & !(sx > right) & !(sy < top) & !(sy > bottom) & !(sz > maxZ) &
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
    int32_t operator()(float x, float y, float z) const {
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
    for (size_t i = 0; i < count; ++i) inside[i] = static_cast<uint8_t>(test(xs[i], ys[i], zs[i]));
}

// The same with 32-bit flags, for the frame's own buffers: all of the loop's values are then as
// wide as a float, so the compiler takes eight points a step, and the buffers are padded to
// whole steps.
ORVALIS_VECTOR_CLONES
void ClassifyPointFlags(const ScreenClassifier::InsideTest& terms, const float* __restrict xs,
                        const float* __restrict ys, const float* __restrict zs, int32_t* __restrict inside,
                        size_t count) {
    const ScreenClassifier::InsideTest test = terms;
    for (size_t i = 0; i < count; ++i) inside[i] = test(xs[i], ys[i], zs[i]);
}

// Rows of grid points at z = firstZ + row. Each clip component is ((m[r]·x + m[4 + r]·y) +
// m[8 + r]·z) + m[12 + r], summed as InsideTest sums it; the x products are the same on every row
// and the z products along a row, so they are formed once. The same products added in the same
// order give the same bits.
struct GridTerms {
    const float* columnProducts[4]; // m[r]·x for each point of a row
    float heightFactor[4];          // m[4 + r]
    float depthFactor[4];           // m[8 + r]
    float constant[4];              // m[12 + r]
    ScreenTerms screen;
};

// One row: `count` heights in, `count` flags out.
inline void ClassifyGridRow(const GridTerms& terms, const float (&rowProduct)[4], const float* __restrict heights,
                            int32_t* __restrict inside, size_t count) {
    const float* __restrict px = terms.columnProducts[0];
    const float* __restrict py = terms.columnProducts[1];
    const float* __restrict pz = terms.columnProducts[2];
    const float* __restrict pw = terms.columnProducts[3];
    const float hx = terms.heightFactor[0], hy = terms.heightFactor[1], hz = terms.heightFactor[2],
                hw = terms.heightFactor[3];
    const float rx = rowProduct[0], ry = rowProduct[1], rz = rowProduct[2], rw = rowProduct[3];
    const float cx = terms.constant[0], cy = terms.constant[1], cz = terms.constant[2], cw = terms.constant[3];
    const ScreenTerms screen = terms.screen;
    for (size_t i = 0; i < count; ++i) {
        const float y = heights[i];
        inside[i] = screen.InsideOfClip(((px[i] + hx * y) + rx) + cx, ((py[i] + hy * y) + ry) + cy,
                                        ((pz[i] + hz * y) + rz) + cz, ((pw[i] + hw * y) + rw) + cw);
    }
}

// `rows` rows of `count` points, heights and flags `stride` apart.
ORVALIS_VECTOR_CLONES
void ClassifyGridRows(const GridTerms& terms, const float* heights, size_t heightStride, int firstZ, size_t rows,
                      int32_t* inside, size_t insideStride, size_t count) {
    for (size_t row = 0; row < rows; ++row) {
        const auto z = static_cast<float>(firstZ + static_cast<int>(row));
        float rowProduct[4];
        for (int r = 0; r < 4; ++r) rowProduct[r] = terms.depthFactor[r] * z;
        ClassifyGridRow(terms, rowProduct, heights + row * heightStride, inside + row * insideStride, count);
    }
}

#if defined(__SSE2__)
__m128i LoadFlags(const int32_t* flags) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags)); }

// Sixteen 32-bit flags (0 or 1) as bytes: the saturating packs keep 0 and 1 as they are.
void StoreFlagBytes(uint8_t* out, __m128i a, __m128i b, __m128i c, __m128i d) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
}
#endif

// out[i] = any of near[i], near[i + 1], far[i], far[i + 1] for i < count; near and far hold count + 1.
void AnyCellCorner(const int32_t* near, const int32_t* far, uint8_t* out, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const auto four = [&](size_t k) { // cells k..k + 3
        return _mm_or_si128(_mm_or_si128(LoadFlags(near + k), LoadFlags(far + k)),
                            _mm_or_si128(LoadFlags(near + k + 1), LoadFlags(far + k + 1)));
    };
    for (; i + 16 <= count; i += 16) StoreFlagBytes(out + i, four(i), four(i + 4), four(i + 8), four(i + 12));
#endif
    for (; i < count; ++i) out[i] = static_cast<uint8_t>(near[i] | near[i + 1] | far[i] | far[i + 1]);
}

// out[i] = any of corners[4i..4i + 3] for i < count.
void AnyTileCorner(const int32_t* corners, uint8_t* out, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const auto four = [&](size_t k) { // tiles k..k + 3, one register each
        const int32_t* c = corners + 4 * k;
        const __m128i a = LoadFlags(c), b = LoadFlags(c + 4), d = LoadFlags(c + 8), e = LoadFlags(c + 12);
        // (a0 | a2, b0 | b2, a1 | a3, b1 | b3), then the same for d and e, then the halves together.
        const __m128i ab = _mm_or_si128(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
        const __m128i de = _mm_or_si128(_mm_unpacklo_epi32(d, e), _mm_unpackhi_epi32(d, e));
        return _mm_or_si128(_mm_unpacklo_epi64(ab, de), _mm_unpackhi_epi64(ab, de));
    };
    for (; i + 16 <= count; i += 16) StoreFlagBytes(out + i, four(i), four(i + 4), four(i + 8), four(i + 12));
#endif
    for (; i < count; ++i) {
        const int32_t* c = corners + 4 * i;
        out[i] = static_cast<uint8_t>(c[0] | c[1] | c[2] | c[3]);
    }
}

constexpr size_t kFlagStep = 8;   // points the flag loops take at a time
constexpr size_t kBlockSide = 16; // cells or tiles per side of a transposed block

size_t RoundUp(size_t n, size_t step) { return (n + step - 1) / step * step; }

// dst[c·dstStride + r] = src[r·srcStride + c] for r < rows, c < columns, both multiples of 16.
void TransposeFlags(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, size_t rows, size_t columns) {
    for (size_t r0 = 0; r0 < rows; r0 += kBlockSide)
        for (size_t c0 = 0; c0 < columns; c0 += kBlockSide) {
            const uint8_t* in = src + r0 * srcStride + c0;
            uint8_t* out = dst + c0 * dstStride + r0;
#if defined(__SSE2__)
            // Sixteen rows of sixteen bytes: four rounds of interleaving put column c in register c.
            __m128i a[16], b[16];
            for (size_t k = 0; k < 16; ++k)
                a[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k * srcStride));
            // Each round interleaves neighbouring registers in units twice as wide as the last.
            const auto round = [](__m128i(&to)[16], const __m128i(&from)[16], auto low, auto high) {
                for (size_t k = 0; k < 8; ++k) {
                    to[k] = low(from[2 * k], from[2 * k + 1]);
                    to[k + 8] = high(from[2 * k], from[2 * k + 1]);
                }
            };
            round(
                b, a, [](__m128i x, __m128i y) { return _mm_unpacklo_epi8(x, y); },
                [](__m128i x, __m128i y) { return _mm_unpackhi_epi8(x, y); });
            round(
                a, b, [](__m128i x, __m128i y) { return _mm_unpacklo_epi16(x, y); },
                [](__m128i x, __m128i y) { return _mm_unpackhi_epi16(x, y); });
            round(
                b, a, [](__m128i x, __m128i y) { return _mm_unpacklo_epi32(x, y); },
                [](__m128i x, __m128i y) { return _mm_unpackhi_epi32(x, y); });
            round(
                a, b, [](__m128i x, __m128i y) { return _mm_unpacklo_epi64(x, y); },
                [](__m128i x, __m128i y) { return _mm_unpackhi_epi64(x, y); });
            // After the four rounds register k holds the column whose index has k's bits reversed.
            for (size_t k = 0; k < 16; ++k) {
                const size_t column = ((k & 1) << 3) | ((k & 2) << 1) | ((k & 4) >> 1) | ((k & 8) >> 3);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + column * dstStride), a[k]);
            }
#else
            for (size_t r = 0; r < kBlockSide; ++r)
                for (size_t c = 0; c < kBlockSide; ++c) out[c * dstStride + r] = in[r * srcStride + c];
#endif
        }
}

// Reused from frame to frame so that the culling allocates nothing once the buffers have grown.
struct CullingScratch {
    std::vector<int32_t> corners, tileCorners;
    std::vector<uint8_t> rows, cells, tiles;
    std::vector<float> products, xs, ys, zs, lastHeights;
};

CullingScratch& Scratch() {
    thread_local CullingScratch scratch;
    return scratch;
}

template <class T> T* Sized(std::vector<T>& v, size_t count) {
    if (v.size() < count) v.resize(count);
    return v.data();
}

// Cell or tile flags `rows` × `columns` in row order, `rowStride` apart, turned into the visiting
// order: column by column, each column `depth` flags long (rowStride of the grid 1).
VisibilityGrid ToColumns(const uint8_t* flags, size_t rowStride, size_t rows, size_t columns,
                         std::vector<uint8_t>& buffer) {
    const size_t depth = RoundUp(rows, kBlockSide);
    uint8_t* columnFlags = Sized(buffer, RoundUp(columns, kBlockSide) * depth);
    TransposeFlags(flags, rowStride, columnFlags, depth, depth, RoundUp(columns, kBlockSide));
    return {columnFlags, depth, 1};
}

} // namespace

void ScreenClassifier::ClassifyInside(const float* xs, const float* ys, const float* zs, uint8_t* inside,
                                      size_t count) const {
    ClassifyPoints(MakeInsideTest(), xs, ys, zs, inside, count);
}

ScreenClassifier::InsideTest ScreenClassifier::MakeInsideTest() const {
    InsideTest t;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) t.m[4 * col + row] = combined_[col][row];
    t.screen = {left_, top_, right_, bottom_, halfWidth_, halfHeight_, viewport_.MinZ, viewport_.MaxZ, depthRange_};
    return t;
}

// The grid points are read row by row straight from the compact heights (their memory order):
// every cell's vertices are these points, placed by CreateGeometry. The rows of flags are padded
// to whole steps of the flag loop; the heights read for the padding lie in the array but off the
// region, except past the array's end, where the last row is read from a padded copy.
VisibilityGrid ClassifyTerrainCells(const ScreenClassifier& classifier, const WorldData& world,
                                    const CullingRanges& ranges) {
    return classifier.ClassifyCells(world, ranges);
}

VisibilityGrid ScreenClassifier::ClassifyCells(const WorldData& world, const CullingRanges& ranges) const {
    CullingScratch& scratch = Scratch();
    const size_t width = static_cast<size_t>(ranges.maxX - ranges.minX + 1);
    const size_t depth = static_cast<size_t>(ranges.maxZ - ranges.minZ + 1);
    const size_t pointWidth = RoundUp(width + 1, kFlagStep);
    const size_t pointRows = depth + 1;
    int32_t* corners = Sized(scratch.corners, pointWidth * pointRows);

    const InsideTest test = MakeInsideTest();
    float* products = Sized(scratch.products, 4 * pointWidth);
    GridTerms terms{};
    for (int r = 0; r < 4; ++r) {
        float* column = products + static_cast<size_t>(r) * pointWidth;
        for (size_t i = 0; i < pointWidth; ++i)
            column[i] = test.m[r] * static_cast<float>(ranges.minX + static_cast<int>(i));
        terms.columnProducts[r] = column;
        terms.heightFactor[r] = test.m[4 + r];
        terms.depthFactor[r] = test.m[8 + r];
        terms.constant[r] = test.m[12 + r];
    }
    terms.screen = test.screen;
    const float* heights = world.TerrainHeights.data();
    const size_t heightCount = world.TerrainHeights.size();
    const size_t firstPoint =
        static_cast<size_t>(kGridSize) * static_cast<size_t>(ranges.minZ) + static_cast<size_t>(ranges.minX);
    // Rows whose padded end lies inside the array, then the rest one by one through a copy.
    size_t direct = pointRows;
    while (direct > 0 && firstPoint + (direct - 1) * kGridSize + pointWidth > heightCount) --direct;
    ClassifyGridRows(terms, heights + firstPoint, kGridSize, ranges.minZ, direct, corners, pointWidth, pointWidth);
    float* copy = Sized(scratch.lastHeights, pointWidth);
    for (size_t row = direct; row < pointRows; ++row) {
        const size_t first = firstPoint + row * kGridSize;
        std::fill(copy, copy + pointWidth, 0.0f);
        std::copy(heights + first, heights + std::min(first + pointWidth, heightCount), copy);
        ClassifyGridRows(terms, copy, 0, ranges.minZ + static_cast<int>(row), 1, corners + row * pointWidth, pointWidth,
                         pointWidth);
    }

    // Any of each cell's four corners, row by row, then turned into columns.
    const size_t rowStride = RoundUp(width, kBlockSide);
    uint8_t* rows = Sized(scratch.rows, rowStride * RoundUp(depth, kBlockSide));
    for (size_t j = 0; j < depth; ++j)
        AnyCellCorner(corners + j * pointWidth, corners + (j + 1) * pointWidth, rows + j * rowStride, width);
    return ToColumns(rows, rowStride, depth, width, scratch.cells);
}

// Tiles keep their own corners; they are read row by row, the order they lie in memory, and
// their flags turned into columns, the order they are visited in.
VisibilityGrid ClassifyWaterTiles(const ScreenClassifier& classifier, const WorldData& world,
                                  const CullingRanges& ranges) {
    return classifier.ClassifyTiles(world, ranges);
}

VisibilityGrid ScreenClassifier::ClassifyTiles(const WorldData& world, const CullingRanges& ranges) const {
    CullingScratch& scratch = Scratch();
    const size_t width = static_cast<size_t>(ranges.wMaxX - ranges.wMinX + 1);
    const size_t depth = static_cast<size_t>(ranges.wMaxZ - ranges.wMinZ + 1);
    const size_t rowStride = RoundUp(width, kBlockSide);
    uint8_t* rows = Sized(scratch.rows, rowStride * RoundUp(depth, kBlockSide));
    // A row of tiles at a time: the corners gathered into coordinate arrays (tile i's at 4i..4i + 3),
    // classified together, then any of each tile's four. The padding of the arrays holds whatever
    // an earlier row left there; its flags are not read.
    const size_t points = RoundUp(4 * width, kFlagStep);
    float* xs = Sized(scratch.xs, points);
    float* ys = Sized(scratch.ys, points);
    float* zs = Sized(scratch.zs, points);
    int32_t* corners = Sized(scratch.tileCorners, points);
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
        ClassifyPointFlags(test, xs, ys, zs, corners, points);
        AnyTileCorner(corners, rows + static_cast<size_t>(z - ranges.wMinZ) * rowStride, width);
    }
    return ToColumns(rows, rowStride, depth, width, scratch.tiles);
}

} // namespace orvalis::viewer

#include "viewer/world/FrameCulling.h"

#include <algorithm>
#include <cmath>

#include "shared/Numeric.h"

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

void ScreenClassifier::ClassifyInside(const float* __restrict xs, const float* __restrict ys,
                                      const float* __restrict zs, uint8_t* __restrict inside, size_t count) const {
    // Copied out so that the byte stores cannot alias them.
    float m[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) m[4 * col + row] = combined_[col][row];
    const float left = left_, top = top_, right = right_, bottom = bottom_;
    const float halfWidth = halfWidth_, halfHeight = halfHeight_, minZ = viewport_.MinZ, maxZ = viewport_.MaxZ;
    const float depthRange = depthRange_;
    for (size_t i = 0; i < count; ++i) {
        const float x = xs[i], y = ys[i], z = zs[i];
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cz = m[2] * x + m[6] * y + m[10] * z + m[14];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        const float inverseW = 1.0f / cw;
        const float sx = left + (1.0f + cx * inverseW) * halfWidth;
        const float sy = top + (1.0f - cy * inverseW) * halfHeight;
        const float sz = minZ + cz * inverseW * depthRange;
        inside[i] = static_cast<uint8_t>(!(sx < left) & !(sx > right) & !(sy < top) & !(sy > bottom) & !(sz > maxZ) &
                                         !(sz < minZ));
    }
}



namespace {
// Coordinates gathered for one batch of ClassifyInside, each point at a chosen position.
struct PointBatch {
    std::vector<float> x, y, z;
    explicit PointBatch(size_t count) : x(count), y(count), z(count) {}
    void Set(size_t k, float px, float py, float pz) {
        x[k] = px;
        y[k] = py;
        z[k] = pz;
    }
    std::vector<uint8_t> Classify(const ScreenClassifier& classifier) const {
        std::vector<uint8_t> inside(x.size());
        classifier.ClassifyInside(x.data(), y.data(), z.data(), inside.data(), x.size());
        return inside;
    }
};
} // namespace

// Both gathers read row by row, the order the data lies in memory, and place each point at its
// column-by-column position in the small batch.
std::vector<uint8_t> ClassifyTerrainCorners(const ScreenClassifier& classifier, const WorldData& world,
                                            const CullingRanges& ranges) {
    const int depth = ranges.maxZ - ranges.minZ + 2;
    PointBatch points(static_cast<size_t>((ranges.maxX - ranges.minX + 2) * depth));
    // The corners are the grid points the cells' vertices were placed at, read from the compact
    // height map row by row (its memory order) instead of from the much larger cells.
    for (int z = ranges.minZ; z <= ranges.maxZ + 1; ++z) {
        const float* row = world.HeightMap.data() + static_cast<size_t>(kGridSize) * static_cast<size_t>(z);
        for (int x = ranges.minX; x <= ranges.maxX + 1; ++x)
            points.Set(static_cast<size_t>((x - ranges.minX) * depth + (z - ranges.minZ)), static_cast<float>(x),
                       TerrainHeight(row[x]), static_cast<float>(z));
    }
    return points.Classify(classifier);
}

std::vector<uint8_t> ClassifyWaterTiles(const ScreenClassifier& classifier, const WorldData& world,
                                        const CullingRanges& ranges) {
    const int depth = ranges.wMaxZ - ranges.wMinZ + 1;
    const size_t tiles = static_cast<size_t>((ranges.wMaxX - ranges.wMinX + 1) * depth);
    PointBatch points(4 * tiles);
    for (int z = ranges.wMinZ; z <= ranges.wMaxZ; ++z)
        for (int x = ranges.wMinX; x <= ranges.wMaxX; ++x) {
            const size_t first = 4 * static_cast<size_t>((x - ranges.wMinX) * depth + (z - ranges.wMinZ));
            const auto& v = world.Tile(x, z).vertices;
            for (size_t k = 0; k < 4; ++k) points.Set(first + k, v[k].position.x, v[k].position.y, v[k].position.z);
        }
    const std::vector<uint8_t> corners = points.Classify(classifier);
    std::vector<uint8_t> passed(tiles);
    for (size_t t = 0; t < tiles; ++t)
        passed[t] = corners[4 * t] | corners[4 * t + 1] | corners[4 * t + 2] | corners[4 * t + 3];
    return passed;
}

} // namespace orvalis::viewer

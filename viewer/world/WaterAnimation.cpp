#include "viewer/world/WaterAnimation.h"

#include <algorithm>

#include "shared/Numeric.h"

namespace orvalis::viewer {

namespace {
// Half of a coordinate rounded (halves to even) and clamped to the records: x or z = 500 on the
// far edge would lie one past them.
int RecordIndex(float coordinate) { return std::clamp(RoundToInt32(coordinate / 2.0), 0, kWaterGridSize - 1); }

size_t FrameIndex(const WaterVertex& v) {
    return static_cast<size_t>(RecordIndex(v.position.x) + kWaterGridSize * RecordIndex(v.position.z));
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}
} // namespace

void AnimateWaterTile(WaterTile& tile, const std::vector<WaterFrame>& WaterFrames, WaterPhase& phase,
                      int32_t WaterPeriod, int32_t now) {
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(phase.WaterPhaseStart));
    // A zero period cannot divide: t keeps its start value, as the animation skips a failing step.
    float t = WaterPeriod != 0 ? static_cast<float>(static_cast<double>(elapsed) / WaterPeriod) : 0.0f;
    if (phase.WaterRising) t = 1.0f - t;
    if (WaterFrames.size() == size_t(kWaterGridSize) * kWaterGridSize) {
        for (WaterVertex& v : tile.vertices) {
            const WaterFrame& frame = WaterFrames[FrameIndex(v)];
            v.position.y = static_cast<float>(Blend(frame.lowHeight, frame.highHeight, t));
            v.normal = Lerp(frame.lowNormal, frame.highNormal, t);
        }
    }
    if (elapsed >= WaterPeriod) {
        phase.WaterPhaseStart = now;
        phase.WaterRising = !phase.WaterRising;
    }
}

} // namespace orvalis::viewer

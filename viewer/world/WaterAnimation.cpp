#include "viewer/world/WaterAnimation.h"

#include <algorithm>
#include <cmath>

#include "shared/Numeric.h"

namespace orvalis::viewer {

namespace {
// Half of a coordinate rounded (halves to even) and clamped to the records: x or z = 500 on the
// far edge would lie one past them.
int SlowRecordIndex(float coordinate) { return std::clamp(RoundToInt32(coordinate / 2.0), 0, kWaterGridSize - 1); }

// The same without the library call. Below 2^22 in magnitude, adding and taking away 1.5·2^23
// rounds to a whole number halves to even (in the default rounding mode), exactly as nearbyint;
// halving a float is exact apart from the tiniest values, which round to 0 either way. Anything
// larger, infinite or NaN takes the general path.
int RecordIndex(float coordinate) {
    const float half = coordinate * 0.5f;
    if (!(std::fabs(half) < 4194304.0f)) return SlowRecordIndex(coordinate);
    constexpr float kRounder = 12582912.0f;
    // Strict floating point keeps the two steps: they are no identity for the compiler to fold.
    const int rounded = static_cast<int>((half + kRounder) - kRounder);
    return std::clamp(rounded, 0, kWaterGridSize - 1);
}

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
        const WaterFrame* frames = WaterFrames.data();
        const double td = t, rest = 1.0 - td;
        for (WaterVertex& v : tile.vertices) {
            const WaterFrame& frame = frames[FrameIndex(v)];
            v.position.y = static_cast<float>(rest * frame.lowHeight + td * frame.highHeight);
            v.normal = Lerp(frame.lowNormal, frame.highNormal, t);
        }
    }
    if (elapsed >= WaterPeriod) {
        phase.WaterPhaseStart = now;
        phase.WaterRising = !phase.WaterRising;
    }
}

} // namespace orvalis::viewer

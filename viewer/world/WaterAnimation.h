#pragma once
// The water's swing between its two surface shapes, over the visible tiles.
#include <cstdint>
#include <span>
#include <vector>

#include "viewer/world/LoadedWorld.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

struct WaterPhase {
    int32_t WaterPhaseStart = 0; // tick at which the current half-period began
    bool WaterRising = false;
};

// Sets the tile's vertex heights and normals for tick `now` and flips the phase once `WaterPeriod`
// has passed. Records are read at the vertex's water grid point, clamped to 0..249.
void AnimateWaterTile(WaterTile& tile, const std::vector<WaterFrame>& WaterFrames, WaterPhase& phase,
                      int32_t WaterPeriod, int32_t now);

// AnimateWaterTile for the tiles of one frame in visiting order. The blend weights are worked out
// again only when the tick or the phase has changed since the last tile.
class WaterAnimator {
  public:
    WaterAnimator(const std::vector<WaterFrame>& WaterFrames, WaterPhase& phase, int32_t WaterPeriod)
        : frames_(WaterFrames), phase_(phase), period_(WaterPeriod) {}

    void Animate(WaterTile& tile, int32_t now);

    // Animate(*tiles[k], ticks[k]) for k = 0, 1, … in turn, with the same results: the frame's
    // way, all of its visible tiles in one call. The weights and the phase are followed tile by
    // tile; the records of many vertices are found in one vector loop, then blended.
    void Animate(std::span<WaterTile* const> tiles, std::span<const int32_t> ticks);

  private:
    // The weight of the high shape at tick `now`; switches the half-period once it is over.
    float Advance(int32_t now);

    struct Blend {
        int32_t now = 0, phaseStart = 0;
        bool rising = false, valid = false;
        float t = 0.0f;
    };

    const std::vector<WaterFrame>& frames_;
    WaterPhase& phase_;
    int32_t period_;
    Blend blend_;
};

} // namespace orvalis::viewer

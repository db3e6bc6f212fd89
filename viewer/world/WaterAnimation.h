#pragma once
// The water's swing between its two surface shapes, one visible tile at a time.
#include <cstdint>
#include <vector>

#include "viewer/runtime/ViewerState.h"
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

} // namespace orvalis::viewer

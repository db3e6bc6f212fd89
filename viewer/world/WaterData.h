#pragma once
// The two water surface shapes (heights and normals) the animation blends between.
#include "viewer/runtime/LoadingScreen.h"
#include "viewer/runtime/ViewerState.h"
#include "viewer/runtime/clsDebug.h"

namespace orvalis::viewer {

// Fills state.WaterFrames (250 × 250) from WaterLevel and WaterRoughness.
bool GenerateWaterData(ViewerState& state, LoadingScreen& screen, clsDebug& debug);

} // namespace orvalis::viewer

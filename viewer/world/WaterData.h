#pragma once
// The two water surface shapes (heights and normals) the animation blends between.
#include "viewer/runtime/LoadingScreen.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/LoadedWorld.h"

namespace orvalis::viewer {

// Fills world.WaterFrames (250 × 250) from its WaterLevel and WaterRoughness.
bool GenerateWaterData(LoadedWorld& world, LoadingScreen& screen, clsDebug& debug);

} // namespace orvalis::viewer

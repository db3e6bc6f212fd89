#pragma once
// Builds the 499 × 499 terrain cells and the 250 × 250 water tiles from the loaded height map.
#include "viewer/runtime/LoadingScreen.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

// Reads HeightMap and NormalMap, writes TerrainHeights, TerrainCells and WaterTiles (water at
// `WaterLevel`).
// False, with the error line in the log, when the height data is missing. With more than one
// thread the cells are built in bands side by side, the same cells, and without progress steps.
bool CreateGeometry(WorldData& world, float WaterLevel, LoadingScreen& screen, clsDebug& debug, int threads = 1);

} // namespace orvalis::viewer

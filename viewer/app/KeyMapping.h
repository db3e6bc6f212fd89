#pragma once
// The render window's keys: Qt's key codes onto the viewer's keys.
#include "viewer/world/Camera.h"

namespace orvalis::viewer {

// Escape, the four arrows, Space, either Ctrl, S, M and W (with or without Shift); anything else is Other.
ViewerKey ViewerKeyFromQtKey(int qtKey);

// Keys whose action moves or turns the camera (and so needs the terrain to stand on).
bool MovesCamera(ViewerKey key);

// True once the terrain cells exist, so the camera has ground to be kept above.
bool TerrainIsBuilt(const WorldData& world);

} // namespace orvalis::viewer

#pragma once
// Qt's key codes onto the viewer's keys, for every window the engine renders into (the viewer's
// and the editor's 3D view).
#include "viewer/world/Camera.h"

namespace orvalis::viewer {

// Escape, the four arrows, Space, either Ctrl, S, M and W (with or without Shift); anything else is Other.
ViewerKey ViewerKeyFromQtKey(int qtKey);

} // namespace orvalis::viewer

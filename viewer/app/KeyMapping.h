#pragma once
// The render window's keys: Qt's key codes onto the viewer's keys.
#include "viewer/world/Camera.h"

namespace orvalis::viewer {

// Escape, the four arrows, Space, either Ctrl, S, M and W (with or without Shift); anything else is Other.
ViewerKey ViewerKeyFromQtKey(int qtKey);

} // namespace orvalis::viewer

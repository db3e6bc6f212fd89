#pragma once
// The toolkit's key codes for the viewer's keys: the arrows, Space, either Ctrl, S, M and W.
#include "viewer/world/Camera.h"

namespace orvalis::editor {

viewer::ViewerKey ViewerKeyFromQtKey(int qtKey);

} // namespace orvalis::editor

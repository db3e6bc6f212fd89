#pragma once
// The loading part of one viewer cycle, shared by the main cycle and the snapshot mode.
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/ViewerState.h"

namespace orvalis::viewer {

// Opens the log, builds the maths tables, initialises the engine (device and world), builds the
// water data, shows and logs the loading-time line and fills the master bar. False when the
// engine reported failure, which it has logged; errors raised on the way reach the caller.
bool LoadCycleWorld(clsGraphics& engine, ViewerState& state);

// The frame loop's first view: heading 270 with the eye placed behind the target for it and the
// engine's view made from that. Loading leaves the eye placed for heading 90; placing it again
// keeps the view looking where culling, the sky and the compass look from the first frame on.
void PlaceFirstFrameCamera(clsGraphics& engine, ViewerState& state);

} // namespace orvalis::viewer

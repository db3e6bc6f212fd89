#pragma once
// The main loop's cycle in the viewer-wide state: its service objects, the running flag, the
// loading-time line and the frame-rate measurement.
#include <cstdint>
#include <filesystem>
#include <string>

#include "viewer/runtime/ViewerState.h"
#include "viewer/runtime/clsDebug.h"

namespace orvalis::viewer {

// A fresh maths object (its tables not yet built) and a debug object logging into
// `programFolder`, replacing those of the cycle before.
void CreateCycleServices(ViewerState& state, const std::filesystem::path& programFolder, DebugHooks hooks = {});
// The maths object goes with the engine at the cycle's end; the debug object stays for the lines
// that may still follow.
void ReleaseCycleMaths(ViewerState& state);

// "Loading Took M minutes SS seconds" for a load that took `elapsedMilliseconds`.
std::string LoadingTimeLine(int32_t elapsedMilliseconds);

// The main loop runs from here until the Escape key clears bRunning (StopFrameLoop).
void StartFrameLoop(ViewerState& state);
void StopFrameLoop(ViewerState& state);

// One pass of the frame counter after a frame was rendered at tick `now`: every 200 ms or more
// (wrap-safe) FPS becomes FrameCount × 5 and the count restarts; `freshTick` is read only then.
void CountFrame(ViewerState& state, int32_t now, int32_t (*freshTick)());

} // namespace orvalis::viewer

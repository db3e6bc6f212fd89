#pragma once
// The timing arithmetic of the main loop: the loading-time line and the frame-rate measurement.
#include <cstdint>
#include <string>

#include "viewer/runtime/ViewerState.h"

namespace orvalis::viewer {

// "Loading Took M minutes SS seconds" for a load that took `elapsedMilliseconds`.
std::string LoadingTimeLine(int32_t elapsedMilliseconds);

// One pass of the frame counter after a frame was rendered at tick `now`: every 200 ms or more
// (wrap-safe) FPS becomes FrameCount × 5 and the count restarts; `freshTick` is read only then.
template <class TickSource> void CountFrame(ViewerState& state, int32_t now, TickSource freshTick) {
    const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(state.LastFPSTick));
    if (elapsed >= 200) {
        state.FPS = static_cast<float>(state.FrameCount) * 5.0f;
        state.FrameCount = 0;
        state.LastFPSTick = freshTick();
    }
    state.FrameCount += 1;
}

} // namespace orvalis::viewer

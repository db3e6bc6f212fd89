/*
 * Keeps the main loop's share of ViewerState: the service objects made for a cycle, the running
 * flag and the frame rate. CreateCycleServices comes before any use of Maths or Debug, and
 * ReleaseCycleMaths leaves Maths null until the next call to it. The frame counters are left alone
 * by both.
 */
#include "viewer/runtime/FrameLoop.h"

#include <cmath>
#include <cstdio>

#include <memory>
#include <utility>

#include "shared/Numeric.h"
#include "viewer/runtime/clsMaths.h"

namespace orvalis::viewer {

void CreateCycleServices(ViewerState& state, const std::filesystem::path& programFolder, DebugHooks hooks) {
    state.Maths = std::make_shared<clsMaths>();
    state.Debug = std::make_shared<clsDebug>(programFolder, std::move(hooks));
}

void ReleaseCycleMaths(ViewerState& state) { state.Maths.reset(); }

std::string LoadingTimeLine(int32_t elapsedMilliseconds) {
    // Rounding to whole seconds comes before the split, so the seconds part never reads 60: 59,600
    // ms becomes 60 s and prints as 1 minute 00 seconds.
    const int32_t s = RoundToInt32(elapsedMilliseconds / 1000.0);
    const auto m = static_cast<int32_t>(std::floor(s / 60.0));
    const int32_t r = s - m * 60;
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%02d", r);
    return "Loading Took " + std::to_string(m) + " minutes " + seconds + " seconds";
}

void StartFrameLoop(ViewerState& state) { state.bRunning = true; }

void StopFrameLoop(ViewerState& state) { state.bRunning = false; }

void CountFrame(ViewerState& state, int32_t now, int32_t (*freshTick)()) {
    // Subtracting as unsigned keeps the difference right when the tick count wraps: from
    // 2147483600 to -2147483596 is 100 ms, where a signed subtraction would overflow.
    const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(state.LastFPSTick));
    if (elapsed >= 200) {
        state.FPS = static_cast<float>(state.FrameCount) * 5.0f;
        state.FrameCount = 0;
        state.LastFPSTick = freshTick();
    }
    // Counted after the check, so the frame that closes one window is the first of the next.
    state.FrameCount += 1;
}

} // namespace orvalis::viewer

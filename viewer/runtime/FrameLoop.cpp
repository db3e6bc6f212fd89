/*
 * Words a load time for the log.
 */
#include "viewer/runtime/FrameLoop.h"

#include <cmath>
#include <cstdio>

#include "shared/Numeric.h"

namespace orvalis::viewer {

std::string LoadingTimeLine(int32_t elapsedMilliseconds) {
    // Rounding to whole seconds comes before the split, so 59600 ms gives 1 minute 00, not 0
    // minutes 60.
    const int32_t s = RoundToInt32(elapsedMilliseconds / 1000.0);
    const auto m = static_cast<int32_t>(std::floor(s / 60.0));
    const int32_t r = s - m * 60;
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%02d", r);
    return "Loading Took " + std::to_string(m) + " minutes " + seconds + " seconds";
}

} // namespace orvalis::viewer

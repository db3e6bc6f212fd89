/*
 * Checks the loading-time text and the frame counter using hand-picked tick values, so no test
 * waits on a real clock.
 */
#include "viewer/runtime/FrameLoop.h"

#include <gtest/gtest.h>

namespace orvalis::viewer {
namespace {

TEST(LoadingTimeLineTest, RoundsToWholeSeconds) {
    EXPECT_EQ(LoadingTimeLine(65000), "Loading Took 1 minutes 05 seconds");
    // Rounding comes before the split into minutes: 59.6 s becomes 60 s and carries over. The 2500
    // case below pins halves to the even second.
    EXPECT_EQ(LoadingTimeLine(59600), "Loading Took 1 minutes 00 seconds");
    EXPECT_EQ(LoadingTimeLine(400), "Loading Took 0 minutes 00 seconds");
    EXPECT_EQ(LoadingTimeLine(2500), "Loading Took 0 minutes 02 seconds");
}

TEST(CountFrameTest, FramesTimesFiveWhateverTheInterval) {
    for (const int32_t interval : {200, 400}) {
        ViewerState state;
        state.LastFPSTick = 1000;
        // At 100 ms after the last tick these calls only count frames.
        for (int frame = 0; frame < 37; ++frame) CountFrame(state, 1100, [] { return 0; });
        CountFrame(state, 1000 + interval, [] { return 5000; });
        // 37 * 5 = 185: the frame that closes the interval is left out and starts the next count
        // at 1. The new tick comes from the callback, not from the argument.
        EXPECT_EQ(state.FPS, 185.0f);
        EXPECT_EQ(state.FrameCount, 1);
        EXPECT_EQ(state.LastFPSTick, 5000);
    }
}

TEST(CountFrameTest, TickWrapAroundIsHarmless) {
    ViewerState state;
    state.LastFPSTick = 2147483600;
    state.FrameCount = 10;
    CountFrame(state, -2147483496, [] { return 7; }); // 200 ms after the wrap
    EXPECT_EQ(state.FPS, 50.0f);
}

} // namespace
} // namespace orvalis::viewer

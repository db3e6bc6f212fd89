/*
 * Checks the statistics texts and their rectangles, built from the frame rate, the counts of drawn
 * and culled items, the culling ranges and a vertical offset.
 */
#include "viewer/world/FrameStatistics.h"

#include <gtest/gtest.h>

namespace orvalis::viewer {
namespace {

const CullingRanges kRanges{10, 19, 20, 29, 5, 9, 10, 14}; // 100 cells and 25 tiles

TEST(FrameStatisticsTest, EverythingDrawnIsNothingCulled) {
    const FrameStatistics s = MakeFrameStatistics(185.0f, {100, 25, 0, 0}, kRanges, 0.0f);
    EXPECT_EQ(s.fps.text, "FPS: 185");
    EXPECT_EQ(s.tiles.text, "Tiles: 125 (500 vertices)");
    EXPECT_EQ(s.culled.text, "Culled: 00.0%");
    EXPECT_FALSE(s.objects.has_value());
}

TEST(FrameStatisticsTest, SharesAndRectangles) {
    // 40 + 10 of 125 candidates are drawn, so 60% are culled; 2 objects drawn and 1 culled give 2
    // ÷ 3. The offset −84 moves only the vertical edges: top 8 becomes −76.
    const FrameStatistics s = MakeFrameStatistics(12.5f, {40, 10, 2, 1}, kRanges, -84.0f);
    EXPECT_EQ(s.fps.text, "FPS: 12.5");
    EXPECT_EQ(s.culled.text, "Culled: 60.0%");
    ASSERT_TRUE(s.objects.has_value());
    EXPECT_EQ(s.objects->text, "Objects: 2 (66.67%)");
    EXPECT_EQ(s.fps.rect.left, 8);
    EXPECT_EQ(s.fps.rect.top, -76);
    EXPECT_EQ(s.fps.rect.right, 108);
    EXPECT_EQ(s.fps.rect.bottom, -61);
    EXPECT_EQ(s.culled.rect.top, -42);
    EXPECT_EQ(s.objects->rect.left, 5);
    EXPECT_EQ(s.objects->rect.bottom, -10);
}

TEST(FrameStatisticsTest, NothingDrawn) {
    const FrameStatistics s = MakeFrameStatistics(0.0f, {0, 0, 0, 3}, kRanges, 0.0f);
    EXPECT_EQ(s.culled.text, "Culled: 100.0%");
    EXPECT_EQ(s.objects->text, "Objects: 0 (0.00%)");
}

} // namespace
} // namespace orvalis::viewer

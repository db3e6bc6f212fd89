/*
 * Checks how a water tile is moved between two precomputed shapes over time. AnimateWaterTile
 * picks a record for each corner, blends its low and high values by the elapsed share of the
 * period, and writes height and normal into the tile. The phase object carries the start time and
 * direction from one call to the next, so calls that share it depend on their order.
 */
#include "viewer/world/WaterAnimation.h"

#include <gtest/gtest.h>

#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

// Records whose heights name their own index, low = index, high = index + 0.5.
std::vector<WaterFrame> NumberedFrames() {
    // One record for each point of a 250 by 250 grid. Indices this small, and their halves, are
    // exact in a float, so heights can be compared for equality.
    std::vector<WaterFrame> frames(62500);
    for (size_t k = 0; k < frames.size(); ++k) {
        frames[k].lowHeight = float(k);
        frames[k].highHeight = float(k) + 0.5f;
        frames[k].lowNormal = {0, 1, 0};
        frames[k].highNormal = {1, 0, 0};
    }
    return frames;
}

class WaterAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = ::orvalis::viewer::testing::MakeBuiltWorld([](int, int) { return 0.0f; }, 2.4f, folder.path());
    }
    ::orvalis::viewer::testing::TempFolder folder;
    WorldData world;
    std::vector<WaterFrame> frames = NumberedFrames();
};

TEST_F(WaterAnimationTest, FarEdgeVerticesUseTheLastRecords) {
    struct Case {
        int a, b;
        float expected[4];
    };
    // Vertex order (2a, 2b), (2a + 2, 2b), (2a, 2b + 2), (2a + 2, 2b + 2); record i + 250·j.
    const Case cases[] = {
        {249, 249, {249 + 250 * 249, 249 + 250 * 249, 249 + 250 * 249, 249 + 250 * 249}},
        {249, 0, {249, 249, 249 + 250, 249 + 250}},
        {0, 249, {250 * 249, 1 + 250 * 249, 250 * 249, 1 + 250 * 249}},
        {3, 4, {3 + 1000, 4 + 1000, 3 + 1250, 4 + 1250}},
    };
    for (const Case& c : cases) {
        // A fresh phase for each case keeps a flip in one from affecting the next.
        WaterPhase phase{1000, false};
        WaterTile& tile = world.Tile(c.a, c.b);
        AnimateWaterTile(tile, frames, phase, 1000, 1000); // t = 0: the low shape
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(tile.vertices[k].position.y, c.expected[k]) << c.a << "," << c.b << " " << k;
    }
}

TEST_F(WaterAnimationTest, BlendsAndFlipsThePhase) {
    WaterTile& tile = world.Tile(3, 4);
    WaterPhase phase{1000, false};
    AnimateWaterTile(tile, frames, phase, 1000, 1250);
    // A quarter of the period has passed: 1003 + 0.25 * 0.5 = 1003.125. Normals blend by component
    // and are not rescaled, hence 0.25 and 0.75.
    EXPECT_FLOAT_EQ(tile.vertices[0].position.y, 1003.125f);
    EXPECT_FLOAT_EQ(tile.vertices[0].normal.x, 0.25f);
    EXPECT_FLOAT_EQ(tile.vertices[0].normal.y, 0.75f);
    EXPECT_FALSE(phase.WaterRising);
    AnimateWaterTile(tile, frames, phase, 1000, 2000); // the half-period is over: t = 1, then flip
    EXPECT_FLOAT_EQ(tile.vertices[0].position.y, 1003.5f);
    EXPECT_TRUE(phase.WaterRising);
    EXPECT_EQ(phase.WaterPhaseStart, 2000);
    AnimateWaterTile(tile, frames, phase, 1000, 2250); // rising: t = 1 − 0.25
    // While WaterRising is set the blend runs back from high to low: 1003 + 0.75 * 0.5 = 1003.375.
    EXPECT_FLOAT_EQ(tile.vertices[0].position.y, 1003.375f);
}

TEST_F(WaterAnimationTest, ZeroPeriodDoesNotStopTheFrame) {
    WaterTile& tile = world.Tile(0, 0);
    WaterPhase phase{0, false};
    AnimateWaterTile(tile, frames, phase, 0, 10);
    // Record 0 has low 0 and high 0.5, so exactly 0 means the blend factor fell back to 0 instead
    // of becoming infinite or NaN. The phase still flips.
    EXPECT_EQ(tile.vertices[0].position.y, 0.0f);
    EXPECT_TRUE(phase.WaterRising);
}

} // namespace
} // namespace orvalis::viewer

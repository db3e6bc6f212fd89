#include "viewer/world/WaterData.h"

#include <cmath>

#include <gtest/gtest.h>

#include "shared/Geometry.h"
#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

class WaterDataTest : public ::testing::Test {
  protected:
    void Generate(float level, float roughness) {
        state.WaterLevel = level;
        state.WaterRoughness = roughness;
        ASSERT_TRUE(GenerateWaterData(state, screen, debug));
    }
    const WaterFrame& At(int i, int j) const { return state.WaterFrames[size_t(i + 250 * j)]; }

    ::orvalis::viewer::testing::TempFolder folder;
    clsDebug debug{folder.path()};
    ::orvalis::viewer::testing::RecordingScreen screen;
    ViewerState state;
};

TEST_F(WaterDataTest, FlatWaterWithoutRoughness) {
    Generate(2.4f, 0.0f);
    ASSERT_EQ(state.WaterFrames.size(), 62500u);
    for (const WaterFrame& f : state.WaterFrames) {
        ASSERT_EQ(f.lowHeight, 2.4f);
        ASSERT_EQ(f.highHeight, 2.4f);
        ASSERT_EQ(f.lowNormal, (Vector3{0, 1, 0}));
        ASSERT_EQ(f.highNormal, (Vector3{0, 1, 0}));
    }
}

TEST_F(WaterDataTest, RoughnessOneMirrorsTheShapesAboutTheLevel) {
    Generate(2.4f, 1.0f);
    const double s = std::sin(5.0) * std::sin(5.0);
    EXPECT_EQ(At(1, 1).lowHeight, static_cast<float>(2.4f + s));
    EXPECT_EQ(At(1, 1).highHeight, static_cast<float>(2.4f - s));
    EXPECT_NEAR(At(1, 1).lowHeight - 2.4f, 0.9195f, 1e-4);
    for (int k = 0; k < 250; ++k) {
        EXPECT_EQ(At(0, k).lowHeight, 2.4f);
        EXPECT_EQ(At(k, 0).highHeight, 2.4f);
    }
}

// Rebuilds the normal at (0, 0) from the six faces with every index below 0 read at 0.
Vector3 CornerNormal(const ViewerState& state, bool low) {
    auto h = [&](int a, int b) {
        const WaterFrame& f = state.WaterFrames[size_t(std::max(a, 0) + 250 * std::max(b, 0))];
        return low ? f.lowHeight : f.highHeight;
    };
    const Vector3 faces[] = {
        CalculateNormal({2, h(0, -1), 0}, {2, h(0, 0), 2}, {0, h(-1, 0), 2}),
        CalculateNormal({0, h(0, -1), 0}, {2, h(1, -1), 0}, {0, h(0, 0), 2}),
        CalculateNormal({2, h(1, -1), 0}, {2, h(1, 0), 2}, {0, h(0, 0), 2}),
        CalculateNormal({0, h(-1, 0), 0}, {2, h(0, 0), 0}, {0, h(-1, 1), 2}),
        CalculateNormal({2, h(0, 0), 0}, {2, h(0, 1), 2}, {0, h(-1, 1), 2}),
        CalculateNormal({0, h(0, 0), 0}, {2, h(1, 0), 0}, {0, h(0, 1), 2}),
    };
    Vector3 sum;
    for (const Vector3& f : faces) sum = sum + f;
    return Normalise(Vector3{sum.x / 5, -(sum.y / 5), sum.z / 5});
}

TEST_F(WaterDataTest, CornerUsesClampedNeighbours) {
    Generate(1.0f, 3.0f);
    for (const bool low : {true, false}) {
        const Vector3 expected = CornerNormal(state, low);
        const Vector3 actual = low ? At(0, 0).lowNormal : At(0, 0).highNormal;
        EXPECT_FLOAT_EQ(actual.x, expected.x);
        EXPECT_FLOAT_EQ(actual.y, expected.y);
        EXPECT_FLOAT_EQ(actual.z, expected.z);
        EXPECT_NEAR(Dot(actual, actual), 1.0f, 1e-5);
    }
}

TEST_F(WaterDataTest, ReportsThreePasses) {
    Generate(0.0f, 0.0f);
    EXPECT_EQ(screen.lines, (std::vector<std::string>{"Generating Water Data...", "...Generating Heights",
                                                       "...Generating Low Height Normals",
                                                       "...Generating High Height Normals", "Preprocessing complete."}));
    ASSERT_EQ(screen.progress.size(), 750u);
    EXPECT_EQ(screen.progress[249], 100.0f);
    EXPECT_EQ(screen.progress[250], 0.0f);
}

} // namespace
} // namespace orvalis::viewer

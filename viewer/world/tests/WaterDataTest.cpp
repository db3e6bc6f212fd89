/*
 * Runs GenerateWaterData on a fresh world and checks the heights, normals and progress reports it
 * leaves behind. Each test calls Generate with a level and a roughness, then reads the frames from
 * the shared state or the calls recorded by the screen. Zero roughness gives a flat sheet,
 * roughness one pins the height formula, and roughness two compares normals with a fixed table.
 */
#include "viewer/world/WaterData.h"

#include <cmath>

#include <gtest/gtest.h>

#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

class WaterDataTest : public ::testing::Test {
  protected:
    void Generate(float level, float roughness) {
        state.WaterLevel = level;
        state.Settings.WaterRoughness = roughness;
        ASSERT_TRUE(GenerateWaterData(state, screen, debug));
    }
    // The index i runs fastest, so (249, 249) maps to 249 + 250 * 249 = 62499, the last frame.
    // There is no range check, so Generate must have filled the frames first.
    const WaterFrame& At(int i, int j) const { return state.WaterFrames[size_t(i + 250 * j)]; }

    ::orvalis::viewer::testing::TempFolder folder;
    // Built from the folder's path, so the folder must stay declared above it; members are also
    // destroyed in reverse, which keeps the folder alive longer than this object.
    clsDebug debug{folder.path()};
    ::orvalis::viewer::testing::RecordingScreen screen;
    LoadedWorld state;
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
    // About 0.9195, since sin(5) is about -0.9589.
    const double s = std::sin(5.0) * std::sin(5.0);
    // The sum is taken in double and narrowed once, because the exact comparison could fail on a
    // differently rounded last bit.
    EXPECT_EQ(At(1, 1).lowHeight, static_cast<float>(2.4f + s));
    EXPECT_EQ(At(1, 1).highHeight, static_cast<float>(2.4f - s));
    EXPECT_NEAR(At(1, 1).lowHeight - 2.4f, 0.9195f, 1e-4);
    for (int k = 0; k < 250; ++k) {
        EXPECT_EQ(At(0, k).lowHeight, 2.4f);
        EXPECT_EQ(At(k, 0).highHeight, 2.4f);
    }
}

// Normals at level 1 and roughness 2, worked out apart from the viewer's code (double precision,
// from the six faces of each point with the indices clamped to the grid, heights stored as float).
// Every neighbour of (0, 0) lies on row or column 0, where both shapes are flat at the level.
struct ExpectedNormal {
    int i, j;
    bool low;
    Vector3 normal;
};
// At each point the low and high normals share y and have opposite x and z. Indices 0 and 249
// exercise the clamping at the grid's edges.
constexpr ExpectedNormal kExpectedNormals[] = {
    {0, 0, true, {0.0f, 1.0f, 0.0f}},
    {0, 0, false, {0.0f, 1.0f, 0.0f}},
    {1, 1, true, {-0.1778113f, 0.9678669f, -0.1778113f}},
    {1, 1, false, {0.1778113f, 0.9678669f, 0.1778113f}},
    {0, 5, true, {-0.0189688f, 0.9964419f, 0.0821201f}},
    {0, 5, false, {0.0189688f, 0.9964419f, -0.0821202f}},
    {7, 0, true, {-0.0825004f, 0.9917501f, -0.0981094f}},
    {7, 0, false, {0.0825004f, 0.9917501f, 0.0981094f}},
    {249, 100, true, {0.1958040f, 0.9073663f, 0.3719504f}},
    {249, 100, false, {-0.1958040f, 0.9073663f, -0.3719504f}},
    {100, 249, true, {0.3719504f, 0.9073663f, 0.1958040f}},
    {100, 249, false, {-0.3719504f, 0.9073663f, -0.1958040f}},
    {249, 249, true, {0.5109683f, 0.6912473f, 0.5109683f}},
    {249, 249, false, {-0.5109683f, 0.6912473f, -0.5109683f}},
    {120, 37, true, {0.1424510f, 0.9693914f, 0.1999702f}},
    {120, 37, false, {-0.1424510f, 0.9693914f, -0.1999702f}},
};

TEST_F(WaterDataTest, NormalsMatchValuesWorkedOutApart) {
    Generate(1.0f, 2.0f);
    for (const ExpectedNormal& e : kExpectedNormals) {
        const Vector3 actual = e.low ? At(e.i, e.j).lowNormal : At(e.i, e.j).highNormal;
        SCOPED_TRACE(::testing::Message() << "(" << e.i << ", " << e.j << ") " << (e.low ? "low" : "high"));
        EXPECT_NEAR(actual.x, e.normal.x, 1e-5f);
        EXPECT_NEAR(actual.y, e.normal.y, 1e-5f);
        EXPECT_NEAR(actual.z, e.normal.z, 1e-5f);
    }
}

TEST_F(WaterDataTest, ReportsThreePasses) {
    Generate(0.0f, 0.0f);
    EXPECT_EQ(screen.lines, (std::vector<std::string>{"Generating Water Data...", "...Generating Heights",
                                                      "...Generating Low Height Normals",
                                                      "...Generating High Height Normals", "Preprocessing complete."}));
    // Three passes of 250 updates each; entry 249 ends the first pass at 100 and entry 250 starts
    // the second back at 0.
    ASSERT_EQ(screen.progress.size(), 750u);
    EXPECT_EQ(screen.progress[249], 100.0f);
    EXPECT_EQ(screen.progress[250], 0.0f);
}

} // namespace
} // namespace orvalis::viewer

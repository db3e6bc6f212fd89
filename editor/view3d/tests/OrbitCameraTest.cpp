/*
 * Tests the 3D view's camera on small worlds made in memory with the viewer's own geometry
 * builders. The first group works on a flat plain, where the expected positions can be calculated
 * by hand, and compares key flights with the viewer's own. The second group walks the camera at
 * random over rough ground and water, and after each step compares the eye with heights worked out
 * here from the built cells and water records. In both groups the maths tables and the geometry
 * have to be ready before a camera moves.
 */
#include "editor/view3d/OrbitCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/TerrainGeometry.h"
#include "viewer/world/WaterData.h"

namespace orvalis::editor {
namespace {

using viewer::ViewerKey;

class OrbitCameraTest : public ::testing::Test {
  protected:
    OrbitCameraTest() {
        // The cameras and the viewer's KeyDown both work from this maths object, so its tables are
        // filled before either uses it.
        maths.GenerateUnitCircle();
        maths.GenerateSINCOSlookupTable();
        // A plain at stored height 20 (world height 2).
        world.HeightMap.assign(kCellCount, 20.0f);
        world.NormalMap.assign(kCellCount, Vector3{0, 1, 0});
        viewer::SilentLoadingScreen screen;
        viewer::clsDebug debug(folder.path());
        viewer::CreateGeometry(world, 0.0f, screen, debug);
    }
    float Distance(const viewer::CameraPose& s) const {
        return std::hypot(s.CamPos.x - s.CamTarget.x, s.CamPos.y - s.CamTarget.y, s.CamPos.z - s.CamTarget.z);
    }

    orvalis::testing::TempFolder folder;
    viewer::clsMaths maths;
    viewer::LoadedWorld world;
    bool clearing = false, wireFrame = false, saved = false;
};

// The camera keeps the offset it is constructed with, which has to equal the viewer's for this to
// hold. Each pose is fed into the next key press, so a small difference would carry on through the
// sequence.
TEST_F(OrbitCameraTest, WithTheViewersOffsetTheKeysFlyExactlyAsInTheViewer) {
    OrbitCamera camera(maths);
    viewer::CameraPose ours, theirs;
    for (viewer::CameraPose* s : {&ours, &theirs}) {
        s->CamTarget = {100.0f, 5.0f, 100.0f};
        // At 37 degrees a move has both an x and a z part, so swapped axes or signs would show.
        s->CamAng = 37.0f;
    }
    // Holds the viewer's latest view: a key for which it returns none is compared with the one
    // before, while our camera has to return a view for each key.
    glm::mat4 theirView{1.0f};
    bool c = false, w = false, sv = false;
    for (ViewerKey key : {ViewerKey::Up, ViewerKey::Up, ViewerKey::Left, ViewerKey::Space, ViewerKey::Right,
                          ViewerKey::Down, ViewerKey::Ctrl, ViewerKey::Up}) {
        const viewer::KeyTargets ourLeft =
            camera.KeyDown(key, world, {ours, {}, {clearing, wireFrame}, saved, std::nullopt});
        const std::optional<glm::mat4> ourView = ourLeft.view;
        ours = ourLeft.camera;
        const viewer::KeyTargets theirLeft = viewer::KeyDown(key, maths, world, {theirs, {}, {c, w}, sv, std::nullopt});
        theirs = theirLeft.camera;
        if (theirLeft.view) theirView = *theirLeft.view;
        ASSERT_TRUE(ourView);
        // Compared exactly, without a tolerance, so even a different order of the float operations
        // can fail here.
        EXPECT_EQ(ours.CamPos.x, theirs.CamPos.x);
        EXPECT_EQ(ours.CamPos.y, theirs.CamPos.y);
        EXPECT_EQ(ours.CamPos.z, theirs.CamPos.z);
        EXPECT_EQ(ours.CamTarget.y, theirs.CamTarget.y);
        EXPECT_EQ(ours.CamAng, theirs.CamAng);
        EXPECT_EQ(*ourView, theirView);
    }
}

TEST_F(OrbitCameraTest, StartsAboveTheMiddleLookingAtIt) {
    OrbitCamera camera(maths);
    viewer::CameraPose pose;
    camera.StartAboveTheMiddle(pose, world);
    EXPECT_EQ(pose.CamTarget.x, 250.0f);
    EXPECT_EQ(pose.CamTarget.z, 250.0f);
    EXPECT_EQ(pose.CamTarget.y, 3.0f); // one above the plain at 2
    EXPECT_EQ(pose.CamPos.x, 250.0f);  // heading 90: the eye is behind along z
    EXPECT_LT(pose.CamPos.z, 250.0f);
    EXPECT_EQ(pose.CamPos.y, 33.0f); // 30 above the target
}

TEST_F(OrbitCameraTest, DraggingSidewaysTurnsAroundTheTargetAtTheSameDistance) {
    OrbitCamera camera(maths);
    viewer::CameraPose pose;
    camera.StartAboveTheMiddle(pose, world);
    const float distance = Distance(pose);
    const Vector3 target = pose.CamTarget;
    // The heading falls as the drag goes right: 300 pixels at 0.3 degrees each take it from 90 to
    // 0.
    camera.Orbit(pose, world, 300.0f, 0.0f); // 90 degrees
    EXPECT_FLOAT_EQ(pose.CamAng, 0.0f);
    EXPECT_EQ(pose.CamTarget.x, target.x);
    EXPECT_EQ(pose.CamTarget.z, target.z);
    EXPECT_NEAR(Distance(pose), distance, 1e-3f);
    EXPECT_NEAR(pose.CamPos.z, 250.0f, 1e-3f); // heading 0: now behind along x
    EXPECT_LT(pose.CamPos.x, 250.0f);
}

TEST_F(OrbitCameraTest, DraggingUpAndDownKeepsThePitchWithinItsLimits) {
    struct Case {
        float dy, pitch;
    };
    // The drags are far longer than the pitch range, so the result has to be the limit itself; a
    // positive dy raises the eye.
    for (const Case c : {Case{10000.0f, OrbitCamera::kMaxPitch}, Case{-10000.0f, OrbitCamera::kMinPitch}}) {
        OrbitCamera camera(maths);
        viewer::CameraPose pose;
        camera.StartAboveTheMiddle(pose, world);
        camera.Orbit(pose, world, 0.0f, c.dy);
        const EyeOffset o = camera.offset();
        // The pitch is the angle of the offset above the horizontal: 4 back and 3 up would give
        // about 36.9 degrees.
        EXPECT_NEAR(std::atan2(o.up, o.back) * 180.0 / M_PI, c.pitch, 1e-3) << c.dy;
    }
}

TEST_F(OrbitCameraTest, TheWheelComesCloserAndGoesAwayWithinLimits) {
    OrbitCamera camera(maths);
    viewer::CameraPose pose;
    camera.setOffset({4.0f, 3.0f}); // distance 5
    pose.CamTarget = {100.0f, 3.0f, 100.0f};
    // One wheel notch is 120 units and scales the distance by 0.85; a negative one divides by it,
    // so 5 becomes about 5.88.
    camera.Zoom(pose, world, -120);
    EXPECT_NEAR(std::hypot(camera.offset().back, camera.offset().up), 5.0f / 0.85f, 1e-4f);
    // Two notches closer: 5 / 0.85 · 0.85 · 0.85 = 4.25.
    camera.Zoom(pose, world, 240);
    EXPECT_NEAR(std::hypot(camera.offset().back, camera.offset().up), 5.0f * 0.85f, 1e-4f);
    EXPECT_NEAR(camera.offset().up / camera.offset().back, 0.75f, 1e-5f); // same pitch
    // A hundred notches would shrink the distance more than a million times, so the limit has to
    // stop it.
    camera.Zoom(pose, world, 120 * 100);
    EXPECT_NEAR(std::hypot(camera.offset().back, camera.offset().up), OrbitCamera::kMinDistance, 1e-4f);
    camera.Zoom(pose, world, -120 * 100);
    EXPECT_NEAR(std::hypot(camera.offset().back, camera.offset().up), OrbitCamera::kMaxDistance, 1e-3f);
}

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

// The height of the triangle the renderer draws under (x, z), from the cell's own vertices:
// triangles (0, 1, 2) and (1, 3, 2) of its strip.
std::optional<float> DrawnGroundAt(const viewer::WorldData& world, float x, float z) {
    // 500 grid points span 499 cells each way. Outside them there is no ground to compare with,
    // and the caller skips the check.
    if (x < 0.0f || z < 0.0f || x >= 499.0f || z >= 499.0f) return std::nullopt;
    const auto& v = world.Cell(static_cast<int>(x), static_cast<int>(z)).vertices;
    for (const std::array<int, 3> t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{1, 3, 2}}) {
        const TerrainVertex &a = v[t[0]], &b = v[t[1]], &c = v[t[2]];
        // Twice the signed area of the triangle. Dividing by it turns la, lb and lc into weights
        // that sum to 1, whichever way round the corners run.
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        const float la = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        const float lb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        const float lc = 1.0f - la - lb;
        // The small negative margin keeps a point on the shared edge from being missed by both
        // triangles through rounding. Weights 0.5, 0.25 and 0.25 on heights 0, 4 and 8 give 3.
        if (la >= -1e-5f && lb >= -1e-5f && lc >= -1e-5f) return la * a.y + lb * b.y + lc * c.y;
    }
    return std::nullopt;
}

// The highest any of the four water records of the tile under (x, z) reaches.
std::optional<float> WaterTopAt(const viewer::LoadedWorld& world, float x, float z) {
    if (x < 0.0f || z < 0.0f || x >= 500.0f || z >= 500.0f) return std::nullopt;
    // Water tiles are two units wide, 250 to a side: (7.5, 3) falls in tile (3, 1), whose first
    // record is 3 + 250 · 1 = 253.
    const int a = static_cast<int>(x / 2), b = static_cast<int>(z / 2);
    float top = -1e9f;
    // In the last row or column the neighbour is clamped to 249, so a record is read twice, which
    // does not change a maximum.
    for (int ra : {a, std::min(a + 1, 249)})
        for (int rb : {b, std::min(b + 1, 249)}) {
            const viewer::WaterFrame& f = world.WaterFrames[static_cast<size_t>(ra + 250 * rb)];
            top = std::max({top, f.lowHeight, f.highHeight});
        }
    return top;
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct GroundCase {
    const char* name;
    std::function<float(int x, int z)> storedHeight; // 0..255, a tenth of it in world units
    float waterLevel, waterRoughness;                // world units, as the viewer reads them
};

class OrbitCameraGroundTest : public ::testing::TestWithParam<GroundCase> {};

// The bounds come from the triangles and water records themselves, not from the camera's own idea
// of the ground, so an error there cannot hide itself.
TEST_P(OrbitCameraGroundTest, TheEyeNeverGoesBelowTheGroundOrTheWater) {
    orvalis::testing::TempFolder folder;
    viewer::clsMaths maths;
    maths.GenerateUnitCircle();
    maths.GenerateSINCOSlookupTable();
    viewer::LoadedWorld world;
    world.HeightMap.resize(kCellCount);
    for (int z = 0; z < kGridSize; ++z)
        for (int x = 0; x < kGridSize; ++x)
            world.HeightMap[static_cast<size_t>(x + kGridSize * z)] = GetParam().storedHeight(x, z);
    world.NormalMap.assign(kCellCount, Vector3{0, 1, 0});
    viewer::CameraPose pose;
    // Both values have to be set before GenerateWaterData, which shapes the waves from them.
    world.WaterLevel = GetParam().waterLevel;
    world.Settings.WaterRoughness = GetParam().waterRoughness;
    viewer::SilentLoadingScreen screen;
    viewer::clsDebug debug(folder.path());
    ASSERT_TRUE(viewer::CreateGeometry(world, world.WaterLevel, screen, debug));
    ASSERT_TRUE(viewer::GenerateWaterData(world, screen, debug));

    OrbitCamera camera(maths);
    bool clearing = false, wireFrame = false, saved = false;
    camera.StartAboveTheMiddle(pose, world);
    // The fixed seed repeats the same walk on each run, so a failing step number can be found
    // again.
    std::mt19937 steps(7);
    const viewer::ViewerKey keys[] = {viewer::ViewerKey::Up,    viewer::ViewerKey::Down, viewer::ViewerKey::Left,
                                      viewer::ViewerKey::Right, viewer::ViewerKey::Ctrl, viewer::ViewerKey::Space};
    for (int step = 0; step < 3000; ++step) {
        // Of the four kinds, 0 drags, 1 turns the wheel, and 2 and 3 press a key, so about half
        // the steps are keys.
        const int kind = static_cast<int>(steps() % 4);
        if (kind == 0) {
            // Each drag is between -200 and 200 pixels, up to 60 degrees of heading.
            camera.Orbit(pose, world, float(int(steps() % 401) - 200), float(int(steps() % 401) - 200));
        } else if (kind == 1) {
            camera.Zoom(pose, world, (int(steps() % 9) - 4) * 120);
        } else {
            // Orbit and Zoom change the pose in place, but KeyDown returns the new one, which has
            // to be stored for the next step.
            pose =
                camera.KeyDown(keys[steps() % 6], world, {pose, {}, {clearing, wireFrame}, saved, std::nullopt}).camera;
        }
        const Vector3 eye = pose.CamPos;
        if (const auto ground = DrawnGroundAt(world, eye.x, eye.z))
            ASSERT_GE(eye.y, *ground + 0.4f) << "step " << step << " at " << eye.x << ", " << eye.z;
        // Water reaches to 500 and the ground only to 499, so an eye in that last strip is checked
        // against the water alone.
        if (const auto water = WaterTopAt(world, eye.x, eye.z))
            ASSERT_GE(eye.y, *water + 0.4f) << "step " << step << " at " << eye.x << ", " << eye.z;
    }
}

// The worlds differ in what limits the eye: ground jumping between 0 and 25.5, water at 12 over a
// flat floor at 2, and hills from 0 to about 25.5 that rise through water at 9.
INSTANTIATE_TEST_SUITE_P(
    Worlds, OrbitCameraGroundTest,
    ::testing::Values(
        // Walls one cell wide every few cells: the ground under an eye changes by 25 within a cell.
        GroundCase{"SteepRidges", [](int x, int z) { return ((x / 3 + z / 5) % 2) ? 255.0f : 0.0f; }, 0.0f, 0.0f},
        // A sea far above the ground, with waves.
        GroundCase{"DeepRoughWater", [](int, int) { return 20.0f; }, 12.0f, 6.0f},
        GroundCase{"HillsAndShores",
                   [](int x, int z) { return float(127.5 + 127.5 * std::sin(x * 0.05) * std::cos(z * 0.04)); }, 9.0f,
                   3.0f}),
    orvalis::testing::ByNameMember());

} // namespace
} // namespace orvalis::editor

#include "editor/view3d/OrbitCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "viewer/runtime/clsDebug.h"
#include "viewer/world/TerrainGeometry.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::editor {
namespace {

using viewer::ViewerKey;

class OrbitCameraTest : public ::testing::Test {
  protected:
    OrbitCameraTest() {
        maths.GenerateUnitCircle();
        maths.GenerateSINCOSlookupTable();
        // A plain at stored height 20 (world height 2).
        world.HeightMap.assign(kCellCount, 20.0f);
        world.NormalMap.assign(kCellCount, Vector3{0, 1, 0});
        viewer::SilentLoadingScreen screen;
        viewer::clsDebug debug(folder.path());
        viewer::CreateGeometry(world, 0.0f, screen, debug);
    }
    viewer::KeyTargets Targets() { return {view, clearing, wireFrame, saved}; }
    float Distance(const viewer::ViewerState& s) const {
        return std::hypot(s.CamPos.x - s.CamTarget.x, s.CamPos.y - s.CamTarget.y, s.CamPos.z - s.CamTarget.z);
    }

    orvalis::testing::TempFolder folder;
    viewer::clsMaths maths;
    viewer::WorldData world;
    glm::mat4 view{1.0f};
    bool clearing = false, wireFrame = false, saved = false;
};

TEST_F(OrbitCameraTest, WithTheViewersOffsetTheKeysFlyExactlyAsInTheViewer) {
    OrbitCamera camera(maths);
    viewer::ViewerState ours, theirs;
    for (viewer::ViewerState* s : {&ours, &theirs}) {
        s->CamTarget = {100.0f, 5.0f, 100.0f};
        s->CamAng = 37.0f;
    }
    glm::mat4 theirView{1.0f};
    bool c = false, w = false, sv = false;
    for (ViewerKey key : {ViewerKey::Up, ViewerKey::Up, ViewerKey::Left, ViewerKey::Space, ViewerKey::Right,
                          ViewerKey::Down, ViewerKey::Ctrl, ViewerKey::Up}) {
        const glm::mat4 ourView = camera.KeyDown(key, ours, world, Targets());
        viewer::KeyDown(key, theirs, maths, world, {theirView, c, w, sv});
        EXPECT_EQ(ours.CamPos.x, theirs.CamPos.x);
        EXPECT_EQ(ours.CamPos.y, theirs.CamPos.y);
        EXPECT_EQ(ours.CamPos.z, theirs.CamPos.z);
        EXPECT_EQ(ours.CamTarget.y, theirs.CamTarget.y);
        EXPECT_EQ(ours.CamAng, theirs.CamAng);
        EXPECT_EQ(ourView, theirView);
    }
}

TEST_F(OrbitCameraTest, StartsAboveTheMiddleLookingAtIt) {
    OrbitCamera camera(maths);
    viewer::ViewerState state;
    camera.StartAboveTheMiddle(state, world);
    EXPECT_EQ(state.CamTarget.x, 250.0f);
    EXPECT_EQ(state.CamTarget.z, 250.0f);
    EXPECT_EQ(state.CamTarget.y, 3.0f); // one above the plain at 2
    EXPECT_EQ(state.CamPos.x, 250.0f); // heading 90: the eye is behind along z
    EXPECT_LT(state.CamPos.z, 250.0f);
    EXPECT_EQ(state.CamPos.y, 33.0f); // 30 above the target
}

TEST_F(OrbitCameraTest, DraggingSidewaysTurnsAroundTheTargetAtTheSameDistance) {
    OrbitCamera camera(maths);
    viewer::ViewerState state;
    camera.StartAboveTheMiddle(state, world);
    const float distance = Distance(state);
    const Vector3 target = state.CamTarget;
    camera.Orbit(state, world, 300.0f, 0.0f); // 90 degrees
    EXPECT_FLOAT_EQ(state.CamAng, 0.0f);
    EXPECT_EQ(state.CamTarget.x, target.x);
    EXPECT_EQ(state.CamTarget.z, target.z);
    EXPECT_NEAR(Distance(state), distance, 1e-3f);
    EXPECT_NEAR(state.CamPos.z, 250.0f, 1e-3f); // heading 0: now behind along x
    EXPECT_LT(state.CamPos.x, 250.0f);
}

TEST_F(OrbitCameraTest, DraggingUpAndDownKeepsThePitchWithinItsLimits) {
    struct Case {
        float dy, pitch;
    };
    for (const Case c : {Case{10000.0f, OrbitCamera::kMaxPitch}, Case{-10000.0f, OrbitCamera::kMinPitch}}) {
        OrbitCamera camera(maths);
        viewer::ViewerState state;
        camera.StartAboveTheMiddle(state, world);
        camera.Orbit(state, world, 0.0f, c.dy);
        const EyeOffset o = camera.offset();
        EXPECT_NEAR(std::atan2(o.up, o.back) * 180.0 / M_PI, c.pitch, 1e-3) << c.dy;
    }
}

TEST_F(OrbitCameraTest, TheWheelComesCloserAndGoesAwayWithinLimits) {
    OrbitCamera camera(maths);
    viewer::ViewerState state;
    camera.setOffset({4.0f, 3.0f}); // distance 5
    state.CamTarget = {100.0f, 3.0f, 100.0f};
    camera.Zoom(state, world, -120);
    EXPECT_NEAR(std::hypot(camera.offset().back, camera.offset().up), 5.0f / 0.85f, 1e-4f);
    camera.Zoom(state, world, 240);
    EXPECT_NEAR(std::hypot(camera.offset().back, camera.offset().up), 5.0f * 0.85f, 1e-4f);
    EXPECT_NEAR(camera.offset().up / camera.offset().back, 0.75f, 1e-5f); // same pitch
    camera.Zoom(state, world, 120 * 100);
    EXPECT_NEAR(std::hypot(camera.offset().back, camera.offset().up), OrbitCamera::kMinDistance, 1e-4f);
    camera.Zoom(state, world, -120 * 100);
    EXPECT_NEAR(std::hypot(camera.offset().back, camera.offset().up), OrbitCamera::kMaxDistance, 1e-3f);
}

} // namespace
} // namespace orvalis::editor

/*
 * Drives a camera with simulated key presses over a flat generated world and checks the pose, the
 * switches and the view matrix that come back. The fixture holds the whole state between presses:
 * Targets packs it up, KeyDown or KeyUp returns the state after the key, and Take stores that for
 * the next press. The unit circle has to be generated before a camera is placed, because the eye
 * is derived from the heading. The view matrix and projection tests use no fixture and compare
 * against values worked out by hand.
 */
#include "viewer/world/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/scalar_constants.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

// A plain at 2 units (stored height 20), or deep water (height 0) when `ground` is 0.
class CameraTest : public ::testing::Test {
  protected:
    void BuildWorld(float storedHeight) {
        // Only the WorldData part is assigned, so whatever LoadedWorld itself adds keeps its value
        // when a test builds the world again.
        static_cast<WorldData&>(world) =
            ::orvalis::viewer::testing::MakeBuiltWorld([=](int, int) { return storedHeight; }, 0.0f, folder.path());
    }
    void SetUp() override {
        maths.GenerateUnitCircle();
        BuildWorld(20.0f);
        // One unit above the plain at 2, looking along +z: heading 0 is +x and heading 90 is +z.
        camera.CamTarget = {100, 3, 100};
        camera.CamAng = 90;
        ReplaceCamera(camera, maths);
    }
    void Press(ViewerKey key, int times = 1) {
        // Each press starts from the state the one before it left, so the presses add up like
        // those of a held key.
        for (int n = 0; n < times; ++n) Take(KeyDown(key, maths, world, Targets()));
    }
    KeyTargets Targets() { return {camera, overlays, {clearing, wireFrame}, saved}; }
    void Take(const KeyTargets& left) {
        camera = left.camera;
        overlays = left.overlays;
        // Targets does not pass this flag in, so it reflects the latest key alone.
        endFrameLoop = left.endFrameLoop;
        clearing = left.switches.DisableHardwareClearing;
        wireFrame = left.switches.RenderWireFrame;
        saved = left.SavedClearing;
        // A key that yields no view leaves the earlier matrix in place.
        if (left.view) view = *left.view;
    }

    ::orvalis::viewer::testing::TempFolder folder;
    clsMaths maths;
    LoadedWorld world;
    CameraPose camera;
    OverlaySwitches overlays;
    bool endFrameLoop = false;
    glm::mat4 view{1.0f};
    bool clearing = true, wireFrame = false, saved = false;
};

TEST_F(CameraTest, TurningWrapsOnlyAbove360AndBelow0) {
    struct Case {
        float start;
        ViewerKey key;
        int presses;
        float heading;
    };
    // A press turns by 2 degrees. 358 + 2 = 360 is kept as it is, while 362 becomes 2; likewise 0
    // is kept and −2 becomes 358.
    for (const Case c : {Case{358, ViewerKey::Left, 1, 360}, Case{358, ViewerKey::Left, 2, 2},
                         Case{0, ViewerKey::Right, 1, 358}, Case{2, ViewerKey::Right, 1, 0}}) {
        camera.CamAng = c.start;
        Press(c.key, c.presses);
        EXPECT_EQ(camera.CamAng, c.heading) << c.start;
    }
}

TEST_F(CameraTest, WalkingIsClampedBeforeAndAfterTheStep) {
    // The step is 1.5, so 489.5 would reach 491 and is cut to 490. The eye at 486 shows that it is
    // placed 4 behind the clamped target.
    camera.CamTarget = {489.5f, 3, 100};
    camera.CamAng = 0;
    Press(ViewerKey::Up);
    EXPECT_EQ(camera.CamTarget.x, 490.0f);
    EXPECT_EQ(camera.CamPos.x, 486.0f);
    camera.CamTarget = {5, 3, 100};
    Press(ViewerKey::Down);
    EXPECT_EQ(camera.CamTarget.x, 10.0f); // 10 − 1.5, back up to 10
}

TEST_F(CameraTest, SpaceRisesUntilSevenAboveTheGround) {
    // The cap is 2 + 7 = 9. At the cap each further press rises to 9.5, sets the eye one unit
    // above that and then pulls back only the target.
    for (int n = 0; n < 40; ++n) Press(ViewerKey::Space);
    EXPECT_FLOAT_EQ(camera.CamTarget.y, 9.0f);
    EXPECT_FLOAT_EQ(camera.CamPos.y, 10.5f); // placed from 9.5 before the cap
}

TEST_F(CameraTest, CtrlStopsAtTheWaterThenAboveTheGround) {
    struct Case {
        float storedHeight, waterLevel, target;
    };
    // Ground at 0 lies below the water, so the target stops at 2.4. Ground at 3 puts the limit one
    // unit above it, at 4, which is higher than the water.
    for (const Case c : {Case{0.0f, 2.4f, 2.4f}, Case{30.0f, 2.4f, 4.0f}}) {
        BuildWorld(c.storedHeight);
        world.WaterLevel = c.waterLevel;
        // The camera outlives the loop pass, so each case has to start again from the same height.
        camera.CamTarget.y = 8.0f;
        Press(ViewerKey::Ctrl, 40);
        EXPECT_FLOAT_EQ(camera.CamTarget.y, c.target) << c.storedHeight;
    }
}

TEST_F(CameraTest, EyeTrailsTheTargetAndTheViewLooksAtIt) {
    camera.CamAng = 0;
    camera.CamTarget = {100, 5, 200};
    Press(ViewerKey::Left); // heading 2
    // The circle is a plane figure: its y component is applied to the world's z axis.
    const Vector3 dir = maths.UnitCircleOf(2);
    EXPECT_FLOAT_EQ(camera.CamPos.x, 100 - 4 * dir.x);
    EXPECT_FLOAT_EQ(camera.CamPos.z, 200 - 4 * dir.y);
    // The eye sits one unit above the target, 5 + 1.
    EXPECT_FLOAT_EQ(camera.CamPos.y, 6.0f);
    // The view matrix itself is checked against hand-worked values below.
    EXPECT_EQ(view, MakeViewMatrix(camera.CamPos, {100, 5, 200}));
    // The target lies straight ahead on the view's +z axis.
    const glm::vec4 ahead = view * glm::vec4(100, 5, 200, 1);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4);
    EXPECT_GT(ahead.z, 0.0f);
}

TEST_F(CameraTest, UpdateCameraLiftsTheEyeAboveTheGround) {
    // Both points start below the plain at 2, and each is raised to one unit above it.
    camera.CamPos = {50, 0, 50};
    camera.CamTarget = {54, 0, 50};
    UpdateCamera(camera, world);
    EXPECT_FLOAT_EQ(camera.CamPos.y, 3.0f);
    EXPECT_FLOAT_EQ(camera.CamTarget.y, 3.0f);
}

TEST_F(CameraTest, SwitchKeysActOnlyWhileHeld) {
    Press(ViewerKey::S);
    Press(ViewerKey::M);
    Press(ViewerKey::W);
    EXPECT_TRUE(overlays.bShowStats);
    EXPECT_TRUE(overlays.bShowMap);
    EXPECT_TRUE(wireFrame);
    EXPECT_FALSE(clearing);
    EXPECT_TRUE(saved);
    Press(ViewerKey::W); // a repeat saves the changed value
    // Releasing a key needs neither the maths nor the world, since it only touches switches.
    for (ViewerKey key : {ViewerKey::S, ViewerKey::M, ViewerKey::W}) Take(KeyUp(key, Targets()));
    EXPECT_FALSE(overlays.bShowStats);
    EXPECT_FALSE(overlays.bShowMap);
    EXPECT_FALSE(wireFrame);
    EXPECT_FALSE(clearing);
}

TEST_F(CameraTest, EscapeEndsTheLoopAndOtherKeysDoNothing) {
    const CameraPose before = camera;
    Press(ViewerKey::Other);
    EXPECT_EQ(camera.CamTarget, before.CamTarget);
    EXPECT_EQ(overlays, OverlaySwitches{});
    EXPECT_FALSE(endFrameLoop);
    Press(ViewerKey::Escape);
    EXPECT_TRUE(endFrameLoop);
    // These are Windows virtual key codes; 65 is the letter A, which has no action here.
    EXPECT_EQ(ViewerKeyFromVirtualKey(27), ViewerKey::Escape);
    EXPECT_EQ(ViewerKeyFromVirtualKey(17), ViewerKey::Ctrl);
    EXPECT_EQ(ViewerKeyFromVirtualKey(65), ViewerKey::Other);
}

TEST_F(CameraTest, StartCameraAndFirstStep) {
    PlaceStartCamera(camera, maths);
    EXPECT_EQ(camera.CamTarget, (Vector3{50, 5, 50}));
    EXPECT_EQ(camera.CamAng, 90.0f);
    // Heading 90 puts the eye 4 units back along z: 50 − 4 = 46.
    EXPECT_NEAR(camera.CamPos.z, 46.0f, 1e-5);
    // Target and eye both advance by 1.5. No world is passed, so the ground cannot affect the
    // heights.
    StepCameraForward(camera, maths);
    EXPECT_NEAR(camera.CamTarget.z, 51.5f, 1e-5);
    EXPECT_NEAR(camera.CamPos.z, 47.5f, 1e-5);
    EXPECT_EQ(camera.CamPos.y, 6.0f);
}

// Eye (96, 6, 200) looking at (100, 5, 200), up +y, worked out by hand: the view's z axis is
// (4, −1, 0) / √17, its x axis normalise(up × z) = (0, 0, −1), its y axis z × x = (1, 4, 0) / √17;
// the translation is −(x·eye, y·eye, z·eye) = (200, −120 / √17, −378 / √17).
TEST(ViewMatrixTest, LooksAlongTheViewsZAxisFromTheEye) {
    const glm::mat4 view = MakeViewMatrix({96, 6, 200}, {100, 5, 200});
    const float r = 1.0f / std::sqrt(17.0f);
    // Column c holds component c of the x, y and z axes; the last column holds the translation.
    const float expected[4][4] = {{0, r, 4 * r, 0}, {0, 4 * r, -r, 0}, {-1, 0, 0, 0}, {200, -120 * r, -378 * r, 1}};
    // glm indexes by column first. The tolerance just exceeds one float step at 200, which is
    // about 1.5e-5.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(view[column][row], expected[column][row], 2e-5f) << "column " << column << " row " << row;
    // The target is straight ahead at its distance, √17.
    const glm::vec4 target = view * glm::vec4(100, 5, 200, 1);
    EXPECT_NEAR(target.x, 0.0f, 1e-4f);
    EXPECT_NEAR(target.y, 0.0f, 1e-4f);
    EXPECT_NEAR(target.z, std::sqrt(17.0f), 1e-4f);
}

// Key handlers also run while the world loads, before any terrain cell exists.
TEST_F(CameraTest, KeysBeforeTheTerrainExistsMoveWithoutGroundCorrections) {
    // An empty world replaces the one from SetUp, so there are no cells to read a height from.
    world = LoadedWorld{};
    camera.CamTarget = {100, 3, 100};
    camera.CamAng = 90;
    Press(ViewerKey::Up);
    EXPECT_EQ(camera.CamTarget.x, 100.0f);
    EXPECT_EQ(camera.CamTarget.z, 101.5f);
    EXPECT_EQ(camera.CamTarget.y, 3.0f); // no ground to lift it above
    EXPECT_EQ(camera.CamPos.z, 97.5f);
    EXPECT_EQ(camera.CamPos.y, 4.0f);
    Press(ViewerKey::Ctrl, 20); // down to the water level 0, nothing below
    EXPECT_EQ(camera.CamTarget.y, 0.0f);
    Press(ViewerKey::Left);
    EXPECT_EQ(camera.CamAng, 92.0f);
    const glm::vec4 target = view * glm::vec4(camera.CamTarget.x, camera.CamTarget.y, camera.CamTarget.z, 1.0f);
    EXPECT_NEAR(target.x, 0.0f, 1e-4f); // the view still looks at the target
}

TEST(ProjectionTest, LeftHandedDepthZeroToOne) {
    const glm::mat4 proj = MakeProjectionMatrix(100.0f);
    // Left-handed means that points in front have positive z. Dividing by w must map the near
    // plane at 0.1 to depth 0 and the far plane at 100 to depth 1.
    const glm::vec4 nearPoint = proj * glm::vec4(0, 0, 0.1f, 1), farPoint = proj * glm::vec4(0, 0, 100, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6);
    // Half of 45° is π/8, so at distance 10 the top edge is about 4.14 up and must land on y = 1.
    const glm::vec4 edge = proj * glm::vec4(0, std::tan(glm::pi<float>() / 8) * 10, 10, 1);
    EXPECT_NEAR(edge.y / edge.w, 1.0f, 1e-5); // 45° vertical field of view
}

} // namespace
} // namespace orvalis::viewer

/*
 * Drives the window with synthetic Qt events and checks what they do to the camera, overlays,
 * render options and running flag. The fixture builds a real engine on the window's target and
 * attaches engine and state to the window, so a key event passes through the window's handler into
 * objects the test can read. sendEvent returns only after the handler has run, so checks can
 * follow at once. Tests that need ground call BuildFlatTerrain first.
 */
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <gtest/gtest.h>

#include "shared/testing/TempFolder.h"
#include "viewer/app/frmMain.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/TerrainGeometry.h"

namespace orvalis::viewer {
namespace {

class frmMainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto maths = std::make_shared<clsMaths>();
        maths->GenerateUnitCircle();
        state.Maths = maths;
        state.Debug = std::make_shared<clsDebug>(folder.path());
        // The engine takes the filled state and the window's target, so both must be ready before
        // it, and the window is attached once the engine exists.
        engine = std::make_unique<clsGraphics>(state, folder.path(), window.Target());
        window.Attach(engine.get(), &state);
        engine->SetCamera({.CamTarget = {50.0f, 5.0f, 50.0f}, .CamPos = {}, .CamAng = 90.0f});
    }

    // A flat plain at world height 2 under the whole grid.
    void BuildFlatTerrain() {
        LoadedWorld world;
        // A stored height of 20 becomes 2 in the world, the ground level behind the limits 9 and 3
        // checked below.
        world.HeightMap.assign(kCellCount, 20.0f);
        world.NormalMap.assign(kCellCount, Vector3{0.0f, 1.0f, 0.0f});
        SilentLoadingScreen screen;
        // A failed assertion leaves only this helper, so the test body would go on without a
        // landscape.
        ASSERT_TRUE(CreateGeometry(world, 0.0f, screen, *state.Debug));
        engine->LoadLandscapeFromMemory(std::move(world));
    }

    void Press(int key, bool repeat = false) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(&window, &e);
    }
    void Release(int key, bool repeat = false) {
        QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(&window, &e);
    }
    // A key held long enough for the system to repeat it `repeats` times, then let go.
    void Hold(int key, int repeats) {
        Press(key);
        // Each repeat is a release and a press, both flagged as auto-repeat, so n repeats give n +
        // 1 key-downs: Hold(key, 2) sends three. The last release is unflagged.
        for (int i = 0; i < repeats; ++i) {
            Release(key, true);
            Press(key, true);
        }
        Release(key);
    }

    // Members are destroyed in reverse order, so the engine goes first, while its window, the
    // state and the folder still exist.
    orvalis::testing::TempFolder folder;
    ViewerState state;
    frmMain window;
    std::unique_ptr<clsGraphics> engine;
};

TEST_F(frmMainTest, IsTheFixedOrvalisWindowWithoutCloseMinimiseOrMaximise) {
    EXPECT_EQ(window.title(), "Orvalis");
    EXPECT_EQ(window.surfaceType(), QSurface::OpenGLSurface);
    const Qt::WindowFlags flags = window.flags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window.minimumSize(), QSize(320, 240));
    EXPECT_EQ(window.maximumSize(), QSize(320, 240));
}

TEST_F(frmMainTest, WindowedIsCentredAndWithoutAFrameAllOfItIsClientArea) {
    window.ShowForMode(true);
    // The frame margins read below are reliable only once the window manager has shown the window.
    ASSERT_TRUE(window.WaitUntilShown(10000));
    const QMargins frame = window.frameMargins();
    // The outer size stays 320 × 240 whatever frame the window manager adds.
    EXPECT_EQ(window.width() + frame.left() + frame.right(), 320);
    EXPECT_EQ(window.height() + frame.top() + frame.bottom(), 240);
    const QRect area = window.screen()->availableGeometry();
    const QRect outer = window.frameGeometry();
    // Centres are whole pixels, so rounding may put them one apart.
    EXPECT_LE(std::abs(outer.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(outer.center().y() - area.center().y()), 1);
    if (frame.isNull()) { // a bare X server, as in the test runs
        EXPECT_EQ(window.size(), QSize(320, 240));
    }
}

TEST_F(frmMainTest, FullScreenCoversTheWholeScreen) {
    window.ShowForMode(false);
    ASSERT_TRUE(window.WaitUntilShown(10000));
    EXPECT_EQ(window.geometry(), window.screen()->geometry());
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(frmMainTest, CloseRequestsAreRefused) {
    QCloseEvent close;
    // A QCloseEvent starts out accepted, so it ends up unaccepted only if the window's handling
    // refuses it.
    QCoreApplication::sendEvent(&window, &close);
    EXPECT_FALSE(close.isAccepted());
}

TEST_F(frmMainTest, EveryRepeatOfAHeldArrowTurnsOrMovesAgain) {
    BuildFlatTerrain();
    Hold(Qt::Key_Left, 2); // three key-downs of 2 degrees
    EXPECT_FLOAT_EQ(engine->Camera().CamAng, 96.0f);
    // Left raised the angle to 96; it goes back to 90 so that the steps forward change z alone.
    CameraPose turnedBack = engine->Camera();
    turnedBack.CamAng = 90.0f;
    engine->SetCamera(turnedBack);
    Hold(Qt::Key_Up, 3); // four steps of 1.5 along heading 90, i.e. +z
    EXPECT_NEAR(engine->Camera().CamTarget.x, 50.0f, 1e-4);
    EXPECT_NEAR(engine->Camera().CamTarget.z, 56.0f, 1e-4);
    // The camera follows 4 behind the target: 56 - 4 = 52.
    EXPECT_NEAR(engine->Camera().CamPos.z, 52.0f, 1e-4);
    EXPECT_NEAR(engine->Camera().CamPos.y, 6.0f, 1e-4);
    EXPECT_NE(engine->ViewTransform(), glm::mat4(1.0f));
}

TEST_F(frmMainTest, SpaceAndCtrlRaiseAndLowerTheTargetWithinTheGroundLimits) {
    BuildFlatTerrain();
    Hold(Qt::Key_Space, 1); // 5 → 6
    EXPECT_FLOAT_EQ(engine->Camera().CamTarget.y, 6.0f);
    // Ten more steps of half a unit would carry the target from 6 to 11 without the cap.
    Hold(Qt::Key_Space, 9); // capped at ground 2 + 7
    EXPECT_FLOAT_EQ(engine->Camera().CamTarget.y, 9.0f);
    Hold(Qt::Key_Control, 19); // 20 steps down, stopped at ground 2 + 1
    EXPECT_FLOAT_EQ(engine->Camera().CamTarget.y, 3.0f);
}

TEST_F(frmMainTest, StatsAndMapLastWhileTheKeyIsHeldNotThroughItsRepeats) {
    Press(Qt::Key_S);
    Press(Qt::Key_M);
    // A held key also sends releases flagged as repeats; these must not switch the overlays off.
    Release(Qt::Key_S, true);
    Release(Qt::Key_M, true);
    EXPECT_TRUE(engine->Overlays().bShowStats);
    EXPECT_TRUE(engine->Overlays().bShowMap);
    Release(Qt::Key_S);
    EXPECT_FALSE(engine->Overlays().bShowStats);
    EXPECT_TRUE(engine->Overlays().bShowMap);
    Release(Qt::Key_M);
    EXPECT_FALSE(engine->Overlays().bShowMap);
}

TEST_F(frmMainTest, WShowsWireframeOverClearedFramesAndRestoresTheClearingSetting) {
    engine->SetSwitches({true, false});
    Press(Qt::Key_W);
    EXPECT_TRUE(engine->Options().OPT_RenderWireFrame);
    EXPECT_FALSE(engine->Options().OPT_DisableHardwareClearing);
    EXPECT_TRUE(window.SavedClearing);
    Release(Qt::Key_W, true);
    EXPECT_TRUE(engine->Options().OPT_RenderWireFrame);
    Press(Qt::Key_W, true);
    Release(Qt::Key_W);
    EXPECT_FALSE(engine->Options().OPT_RenderWireFrame);
    // A repeated key-down saved the clearing setting as it stood while W was held.
    EXPECT_FALSE(engine->Options().OPT_DisableHardwareClearing);

    // Puts the clearing switch back on, since the first half left it off. With a single key-down
    // the saved value is not overwritten, so the release restores it.
    engine->SetSwitches({true, false});
    Press(Qt::Key_W);
    Release(Qt::Key_W);
    EXPECT_TRUE(engine->Options().OPT_DisableHardwareClearing);
    EXPECT_FALSE(engine->Options().OPT_RenderWireFrame);
}

TEST_F(frmMainTest, EscapeEndsTheFrameLoop) {
    state.bRunning = true;
    Press(Qt::Key_Escape);
    EXPECT_FALSE(state.bRunning);
}

TEST_F(frmMainTest, KeysWhileTheWorldIsLoadingMoveTheCameraWithoutGroundToStandOn) {
    Hold(Qt::Key_Up, 2); // three steps of 1.5 along +z
    Hold(Qt::Key_Space, 1);
    // 50 + 3 × 1.5 = 54.5, with the camera again 4 behind at 50.5.
    EXPECT_NEAR(engine->Camera().CamTarget.z, 54.5f, 1e-4);
    EXPECT_FLOAT_EQ(engine->Camera().CamTarget.y, 6.0f); // above the 9 the ground would allow later, untouched
    EXPECT_NEAR(engine->Camera().CamPos.z, 50.5f, 1e-4);
}

TEST_F(frmMainTest, OtherKeysAndADetachedWindowChangeNothing) {
    BuildFlatTerrain();
    Hold(Qt::Key_A, 2);
    Hold(Qt::Key_Shift, 1);
    EXPECT_FLOAT_EQ(engine->Camera().CamTarget.z, 50.0f);
    EXPECT_FLOAT_EQ(engine->Camera().CamAng, 90.0f);
    // With both pointers null the handler has nothing to act on. The running flag is set so that
    // an Escape still reaching the state would show.
    window.Attach(nullptr, nullptr);
    state.bRunning = true;
    Press(Qt::Key_Escape);
    Hold(Qt::Key_Up, 1);
    EXPECT_TRUE(state.bRunning);
    EXPECT_FLOAT_EQ(engine->Camera().CamTarget.z, 50.0f);
}

} // namespace
} // namespace orvalis::viewer

// The whole cycle as a user drives it: the setup window's Continue, loading, frames, Escape, the
// setup window again and Exit; and the ways back to setup when loading fails. The setup window is
// a scripted stand-in; keys are posted to the render window from a timer while frames run.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <regex>

#include "shared/Package.h"
#include "shared/testing/TempFolder.h"
#include "viewer/app/frmMain.h"
#include "viewer/app/modMain.h"
#include "viewer/render/FixedTextureArt.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/clsDebug.h"

namespace orvalis::viewer {
namespace {

// Frames a session in the log: the second line of a fresh log and the last but one after a clean
// shut-down.
const std::string kRule = "#===========================================#";
// Three minutes for a whole test, all its cycles together, not for each cycle.
constexpr int kTestDeadlineMilliseconds = 180000;

// Index of the first line at or after `from` that `matches`, or -1.
template <class Match> int FindLine(const std::vector<std::string>& lines, int from, Match matches) {
    // A negative start counts as 0, so searches can be chained from an earlier result. A search
    // that failed with -1 makes the next one start at the top, which is why the tests also check
    // the order of the indices.
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
        if (matches(lines[static_cast<size_t>(i)])) return i;
    return -1;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Each test gets a program folder of its own and runs a real modMain in it. The scripted setup
// step and the timer both run inside Main, on the same thread, and leave what they saw in the
// members below for the test to check afterwards.
class MainCycleTest : public ::testing::Test {
  protected:
    // Writes the files a landscape needs to load: the fixed textures and sky bitmaps in tex, 256
    // ground tiles in tex/flat and the package in hmp. The tile folder carries the landscape
    // file's name without its extension.
    void SetUp() override {
        const auto tex = folder.path() / "tex";
        ASSERT_TRUE(WriteFixedTextures(tex));
        std::filesystem::create_directories(folder.path() / "hmp");
        std::filesystem::create_directories(tex / "flat");
        QImage tile(16, 16, QImage::Format_RGB32);
        tile.fill(QColor(60, 140, 60));
        for (int column = 0; column < 16; ++column)
            for (int row = 0; row < 16; ++row) {
                // Names run from texturemap00-00.bmp to texturemap15-15.bmp, 19 characters and the
                // terminator, so 32 bytes are enough.
                char name[32];
                std::snprintf(name, sizeof name, "texturemap%02d-%02d.bmp", column, row);
                ASSERT_TRUE(tile.save(QString::fromStdString((tex / "flat" / name).string()), "BMP"));
            }
        LandscapePackage package;
        package.cells.assign(kCellCount, EncodeCell(20.0f, 0.0f, 1.0f, 0.0f));
        package.settings.fogRed = package.settings.fogGreen = package.settings.fogBlue = 180;
        package.settings.waterAlpha = 128;
        package.settings.waterBlue = 200;
        package.settings.WaterRoughness = 5.0f;
        // A sky texture needs both its name in the package and its bitmap directly in tex; a
        // package without the names fails to load, as the nosky test below shows.
        for (int k = 0; k < 4; ++k) {
            const std::string name = "sky" + std::to_string(k) + ".bmp";
            package.settings.SkyTextureNames[static_cast<size_t>(k)] = name;
            QImage sky(32, 32, QImage::Format_RGB32);
            sky.fill(QColor(90, 130, 220));
            ASSERT_TRUE(sky.save(QString::fromStdString((tex / name).string()), "BMP"));
        }
        ASSERT_TRUE(WritePackageFile(folder.path() / "hmp" / "flat.lnd", package).ok());
    }

    // The options the setup window hands over for a windowed view of `landscape`.
    void SetOptions(clsGraphics& engine, const std::filesystem::path& landscape) const {
        EngineOptions options = EngineOptions::Windowed(50);
        options.OPT_LandscapeFile = landscape.string();
        options.OPT_EnableFogging = true;
        options.OPT_EnableSkyBox = true;
        engine.SetOptions(std::move(options));
        // Only the engine's hook is cleared. The log has a hook of its own, set in RunCycle, which
        // goes on processing events with the lines it writes.
        if (onlyTheLogProcessesEvents) engine.Hooks().ProcessEventsHook = nullptr;
    }

    // Runs Main with a setup window that answers Continue with each of `landscapes` in turn and
    // then Exit. While frames run, the timer holds the Up arrow and then presses Escape.
    int RunMain(std::vector<std::filesystem::path> landscapes) {
        modMain main(folder.path(), [&, landscapes](clsGraphics& engine) {
            // The call's index picks the landscape: with one landscape, call 0 continues and call
            // 1 exits, so setupCalls ends one above the number of landscapes unless the deadline
            // cuts the run short.
            const size_t call = setupCalls++;
            // Read before this window logs anything itself, so it holds just what the previous
            // cycle left.
            errorsShown.push_back(watched->LastCycleError());
            if (setupLogsAnError) watched->State.Debug->WriteToLog("Error occured in the setup window 1,logged there");
            if (call >= landscapes.size() || deadline.hasExpired()) return SetupChoice::Exit;
            SetOptions(engine, landscapes[call]);
            return SetupChoice::Continue;
        });
        // The setup step reads the previous error and the log through this pointer, so it must be
        // set before Main starts. It is cleared before main goes out of scope.
        watched = &main;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] { DriveFrames(main); });
        // The timer fires only when something processes events: the wait for the window, log
        // lines, the loading-screen hold or the frame loop. Ticks therefore never interrupt a
        // frame halfway.
        driver.start(10);
        const int status = main.Main();
        driver.stop();
        watched = nullptr;
        return status;
    }

    // One tick of the script. During the first loading it notes the log's last line; while frames
    // run it takes at most one step, either breaking the device, pressing Up or letting go and
    // pressing Escape.
    void DriveFrames(modMain& main) {
        frmMain* window = main.RenderWindow();
        // The frame count runs on over all cycles of one modMain, so a count of 0 limits this to
        // loading before the first frame ever drawn.
        if (window && main.Engine() && !main.State.bRunning && main.FramesRendered() == 0) {
            const auto lines = Log();
            if (!lines.empty()) lastLinesSeenWhileLoading.push_back(lines.back());
        }
        if (!window || !main.State.bRunning) return;
        // Escape ends the frame loop and leads back to the setup step, which answers Exit once the
        // deadline has passed; Main then returns and the test fails on timedOut instead of
        // hanging.
        if (deadline.hasExpired()) {
            timedOut = true;
            PostKey(window, QEvent::KeyPress, Qt::Key_Escape, false);
            return;
        }
        // At least three frames pass between steps, so the keys posted in one step have been
        // delivered before the next. With a step at frame 3, the next comes at frame 6 or later.
        if (main.FramesRendered() < framesAtLastKey + 3) return;
        framesAtLastKey = main.FramesRendered();
        // Works once: the flag is cleared so that a later cycle would run undisturbed. No key is
        // posted, so the loop can end only through the error.
        if (breakTheDevice) {
            main.Engine()->D3DDevice.reset(); // the next frame meets a missing device
            breakTheDevice = false;
            return;
        }
        // Taken before the first key of each flight, while the camera still stands where loading
        // and PlaceFirstFrameCamera left it. A second flight overwrites these values but adds to
        // startTargets.
        if (upPresses == 0) {
            windowSize = window->size();
            windowFrame = window->frameGeometry();
            screenArea = window->screen()->availableGeometry();
            windowTitle = window->title().toStdString();
            screenLine = main.Engine()->LogLines().empty() ? "" : main.Engine()->LogLines().back();
            targetBefore = main.Engine()->Camera().CamTarget;
            eyeBefore = main.Engine()->Camera().CamPos;
            startTargets.push_back(main.Engine()->Camera().CamTarget);
        }
        // The first press is a real one and the next three are marked as repeats, as for a held
        // key. The window counts repeats as key-downs too, so the four together make four steps.
        if (upPresses < 4) {
            PostKey(window, QEvent::KeyPress, Qt::Key_Up, upPresses > 0);
            ++upPresses;
            return;
        }
        // These events are only queued here, so the target read below is the one the four presses
        // left. Setting upPresses back to 0 readies the script for another flight.
        PostKey(window, QEvent::KeyRelease, Qt::Key_Up, false);
        PostKey(window, QEvent::KeyPress, Qt::Key_Escape, false);
        PostKey(window, QEvent::KeyRelease, Qt::Key_Escape, false);
        targetAfter = main.Engine()->Camera().CamTarget;
        upPresses = 0;
        ++escapes;
    }

    static void PostKey(QWindow* window, QEvent::Type type, int key, bool repeat) {
        // The event queue takes ownership of the event and deletes it after delivery, so it has to
        // come from new.
        QCoreApplication::postEvent(window, new QKeyEvent(type, key, Qt::NoModifier, QString(), repeat));
    }

    // Reads the file again at each call, so it also shows the lines written so far while Main is
    // still running.
    std::vector<std::string> Log() const { return orvalis::testing::ReadLines(folder.path() / "Log.txt"); }

    orvalis::testing::TempFolder folder;
    // Starts when the fixture is built, so the time SetUp takes counts too.
    QDeadlineTimer deadline{kTestDeadlineMilliseconds};
    modMain* watched = nullptr;
    size_t setupCalls = 0;
    // Not set back between cycles, because the frame count it is compared with is not either.
    int64_t framesAtLastKey = 0;
    int upPresses = 0;
    int escapes = 0;
    bool timedOut = false;
    bool onlyTheLogProcessesEvents = false;
    bool breakTheDevice = false;
    std::vector<std::string> lastLinesSeenWhileLoading;
    std::vector<std::string> errorsShown; // what each setup window was given to show
    bool setupLogsAnError = false;        // each setup window logs an error line of its own
    QSize windowSize;
    QRect windowFrame, screenArea;
    std::vector<Vector3> startTargets;
    std::string windowTitle;
    std::string screenLine;
    Vector3 targetBefore, targetAfter, eyeBefore;
};

TEST_F(MainCycleTest, ContinueLoadsRunsFramesAndEscapeBringsTheSetupWindowBackUntilExit) {
    EXPECT_EQ(RunMain({folder.path() / "hmp" / "flat.lnd"}), 0);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(setupCalls, 2u); // Continue, then the setup window again and Exit
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(windowTitle, "Orvalis");
    EXPECT_EQ(windowSize, QSize(320, 240)); // no window manager: the outer size is all client area
    // One pixel is allowed because centring and QRect::center both round to whole pixels. On a
    // screen 1921 wide the window starts at 800 and its centre is 959, while the screen's is 960.
    EXPECT_LE(std::abs(windowFrame.center().x() - screenArea.center().x()), 1) << windowFrame.x();
    EXPECT_LE(std::abs(windowFrame.center().y() - screenArea.center().y()), 1) << windowFrame.y();
    // The eye trails 4 behind the target along heading 270 from the first frame on.
    EXPECT_NEAR(eyeBefore.x, targetBefore.x, 1e-3);
    EXPECT_NEAR(eyeBefore.z - targetBefore.z, 4.0f, 1e-3);
    // Up along heading 270 (set after loading) walks towards -z: four key-downs of 1.5 each.
    EXPECT_NEAR(targetAfter.z - targetBefore.z, -6.0f, 1e-3);

    const auto lines = Log();
    // Five opening lines, the device line, the loading time and the five closing lines make 12;
    // whatever else the engine logs while loading comes on top.
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "  ");
    EXPECT_EQ(lines[1], kRule);
    EXPECT_TRUE(StartsWith(lines[2], "Orvalis Log file, opened:  ")) << lines[2];
    EXPECT_EQ(lines[3], "Generating Maths Lookup tables");
    EXPECT_EQ(lines[4], "Preparing To Initialise Graphics Engine");
    const std::regex loadingTime("Loading Took [0-9]+ minutes [0-9]{2} seconds");
    const int configured =
        FindLine(lines, 5, [](const std::string& l) { return l == "Configured Direct3D8 Device Successfully"; });
    const int loading =
        FindLine(lines, configured, [&](const std::string& l) { return std::regex_match(l, loadingTime); });
    ASSERT_GT(configured, 4);
    ASSERT_GT(loading, configured);
    EXPECT_EQ(screenLine, lines[static_cast<size_t>(loading)]); // the same line on the loading screen
    const std::vector<std::string> tail = {"Entering Main Game Loop", "Cleaning Up Class Interfaces",
                                           "Clean Up Complete. Shut down successful", kRule, "   "};
    // The exact count proves that nothing else is logged between loading and shut-down. With the
    // loading time at index 20, the log must have 20 + 1 + 5 = 26 lines.
    ASSERT_EQ(lines.size(), static_cast<size_t>(loading) + 1 + tail.size());
    for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[static_cast<size_t>(loading) + 1 + i], tail[i]);
    for (const std::string& line : lines) {
        // Leaving out the first letter finds the words with a capital or a small e, anywhere in
        // the line.
        EXPECT_EQ(line.find("rror occured"), std::string::npos) << line;
        EXPECT_FALSE(StartsWith(line, "Error")) << line;
    }
}

TEST_F(MainCycleTest, ALandscapeThatCannotBeLoadedBringsTheSetupWindowBackWithTwoErrorLines) {
    EXPECT_EQ(RunMain({folder.path() / "hmp" / "missing.lnd"}), 0);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(setupCalls, 2u);
    EXPECT_EQ(escapes, 0);

    const auto lines = Log();
    ASSERT_GE(lines.size(), 8u);
    const size_t n = lines.size();
    EXPECT_TRUE(StartsWith(lines[n - 3], "Error occured in CGraphics::LoadHeightMapDataEx() ")) << lines[n - 3];
    EXPECT_TRUE(StartsWith(lines[n - 2], "Error occured in CGraphics::InitialiseGraphicsEngine()0,")) << lines[n - 2];
    // Number 0 and an empty text are what ErrorPath gets for a step that returned false. A failed
    // TerminateGraphicsEngine would have repeated this line, so the engine was shut down at the
    // first attempt.
    EXPECT_EQ(lines[n - 1], "Error Detected inside main control module: 0, ");
    EXPECT_EQ(FindLine(lines, 0, [](const std::string& l) { return l == "Entering Main Game Loop"; }), -1);
}

TEST_F(MainCycleTest, EachSetupWindowIsGivenThePreviousCyclesFirstErrorLine) {
    // A world without sky texture names, its tiles all there.
    LandscapePackage package;
    package.cells.assign(kCellCount, EncodeCell(20.0f, 0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(WritePackageFile(folder.path() / "hmp" / "nosky.lnd", package).ok());
    // The tiles are looked up under the new landscape's name, so without this copy loading could
    // fail for another reason than the missing sky names.
    std::filesystem::copy(folder.path() / "tex" / "flat", folder.path() / "tex" / "nosky");
    setupLogsAnError = true; // shown by that window already: not the line to show next

    EXPECT_EQ(RunMain({folder.path() / "hmp" / "nosky.lnd", folder.path() / "hmp" / "flat.lnd"}), 0);
    ASSERT_FALSE(timedOut);
    // The first window has no cycle before it, the second gets the failed load's error, and the
    // third follows a clean flight. The control module's own line comes later in the failed cycle
    // and is not kept, as only the first error line counts.
    const std::vector<std::string> expected = {
        "", "Error occured in CGraphics::InitialiseGraphicsEngine()52,Bad file name or number (tex/)", ""};
    EXPECT_EQ(errorsShown, expected);
}

TEST_F(MainCycleTest, AMissingFixedTextureIsLoggedAsFileNotFound) {
    std::filesystem::remove(folder.path() / "tex" / "compass.bmp");
    EXPECT_EQ(RunMain({folder.path() / "hmp" / "flat.lnd"}), 0);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(setupCalls, 2u);
    const auto lines = Log();
    ASSERT_GE(lines.size(), 2u);
    // A raised error is logged with its number and file, unlike the plain 0 of a load that only
    // reported failure. The control module's line still says 0, since the engine passes the error
    // on as a false return.
    EXPECT_EQ(lines[lines.size() - 2], "Error occured in CGraphics::InitialiseGraphicsEngine()53,File not found (" +
                                           (folder.path() / "tex" / "compass.bmp").string() + ")");
    EXPECT_EQ(lines.back(), "Error Detected inside main control module: 0, ");
}

TEST_F(MainCycleTest, AFailedLoadIsFollowedByAFreshCycleThatRuns) {
    EXPECT_EQ(RunMain({folder.path() / "hmp" / "missing.lnd", folder.path() / "hmp" / "flat.lnd"}), 0);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(setupCalls, 3u);
    EXPECT_EQ(escapes, 1);
    const auto lines = Log();
    const int failed =
        FindLine(lines, 0, [](const std::string& l) { return l == "Error Detected inside main control module: 0, "; });
    // The first cycle's banner stands before the failure, so a search from there can find only the
    // banner of the second.
    const int secondBanner =
        FindLine(lines, failed, [](const std::string& l) { return StartsWith(l, "Orvalis Log file, opened:  "); });
    const int cleanedUp = FindLine(lines, secondBanner,
                                   [](const std::string& l) { return l == "Clean Up Complete. Shut down successful"; });
    EXPECT_GE(failed, 0);
    EXPECT_GT(secondBanner, failed);
    EXPECT_GT(cleanedUp, secondBanner);
}

TEST_F(MainCycleTest, AnErrorWhileFramesRunIsLoggedWithItsNumberAndTheSetupWindowComesBack) {
    breakTheDevice = true;
    EXPECT_EQ(RunMain({folder.path() / "hmp" / "flat.lnd"}), 0);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(setupCalls, 2u);
    EXPECT_EQ(escapes, 0);
    const auto lines = Log();
    ASSERT_FALSE(lines.empty());
    // The device error leaves RunThreeDView as an exception, so its number reaches ErrorPath. The
    // normal clean-up lines are skipped, which the last check confirms.
    EXPECT_EQ(lines.back(),
              "Error Detected inside main control module: 91, Object variable or With block variable not set");
    EXPECT_GE(FindLine(lines, 0, [](const std::string& l) { return l == "Entering Main Game Loop"; }), 0);
    EXPECT_EQ(FindLine(lines, 0, [](const std::string& l) { return l == "Cleaning Up Class Interfaces"; }), -1);
}

TEST_F(MainCycleTest, WindowEventsAreProcessedWithEveryLogLineWhileLoading) {
    onlyTheLogProcessesEvents = true; // the engine's loading screen lets no events through itself
    EXPECT_EQ(RunMain({folder.path() / "hmp" / "flat.lnd"}), 0);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(escapes, 1);
    // The timer ran while the log ended in a line written before loading had finished.
    const std::regex loadingTime("Loading Took .*");
    // Ticks during the hold after loading see the loading time as the last line, so they prove
    // nothing. Ticks before loading record nothing, as there is no log yet in this fresh folder.
    const auto during = std::find_if(lastLinesSeenWhileLoading.begin(), lastLinesSeenWhileLoading.end(),
                                     [&](const std::string& l) { return !std::regex_match(l, loadingTime); });
    EXPECT_NE(during, lastLinesSeenWhileLoading.end());
}

TEST_F(MainCycleTest, ASecondRunStartsWithTheCameraWhereLoadingPlacesIt) {
    const auto flat = folder.path() / "hmp" / "flat.lnd";
    EXPECT_EQ(RunMain({flat, flat}), 0);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(setupCalls, 3u);
    ASSERT_EQ(escapes, 2);
    ASSERT_EQ(startTargets.size(), 2u);
    // The first run walked 6 units; the second starts from the loading sequence's place again:
    // (50, 50) stepped 1.5 along heading 90.
    for (const Vector3& start : startTargets) {
        EXPECT_NEAR(start.x, 50.0f, 1e-3);
        EXPECT_NEAR(start.z, 51.5f, 1e-3);
    }
    const auto lines = Log();
    // One banner for each flight: opening the log again adds to the file and keeps what the first
    // cycle wrote.
    const auto banners = std::count_if(
        lines.begin(), lines.end(), [](const std::string& l) { return StartsWith(l, "Orvalis Log file, opened:  "); });
    EXPECT_EQ(banners, 2);
}

TEST_F(MainCycleTest, ASetupWindowThatCannotBeShownEndsTheProgramWithAFailureStatus) {
    int calls = 0;
    // The return type must be spelled out: a body that only throws would be deduced as void and
    // not fit SetupStep. The empty description makes the log fall back on the standard text for
    // the number.
    modMain main(folder.path(), [&](clsGraphics&) -> SetupChoice {
        ++calls;
        throw RuntimeError(ErrorNumber::PathFileAccessError, "");
    });
    EXPECT_EQ(main.Main(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(main.Engine(), nullptr);
    // The error is the whole log, with no banner above it, because the log is opened only when
    // loading starts.
    EXPECT_EQ(Log(), std::vector<std::string>{"Error Detected inside main control module: 75, Path/File access error"});
}

TEST_F(MainCycleTest, ExitAtTheFirstSetupWindowEndsWithoutTouchingTheLog) {
    // With no landscapes the very first call answers Exit, so the cycle ends before LoadCycleWorld
    // could create the log.
    EXPECT_EQ(RunMain({}), 0);
    EXPECT_EQ(setupCalls, 1u);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Log.txt"));
}

} // namespace
} // namespace orvalis::viewer

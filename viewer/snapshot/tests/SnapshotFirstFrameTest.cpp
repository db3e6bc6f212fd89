// The snapshot without --camera shows the frame a user sees first: one world, the first start's
// options and a 320 × 240 client area, once through the main cycle with the setup window's
// Continue in a real window and once through the snapshot mode, must give the same picture.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "shared/testing/TempFolder.h"
#include "viewer/app/frmMain.h"
#include "viewer/app/modMain.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/render/tests/RecordingDevice.h"
#include "viewer/render/testworld/GeneratedWorld.h"
#include "viewer/setup/Configuration.h"
#include "viewer/snapshot/SnapshotHardware.h"
#include "viewer/snapshot/SnapshotRun.h"

namespace orvalis::viewer {
namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kDeadlineMilliseconds = 180000;

// Hills well above a low sea: the water, whose waves follow the clock, stays under the ground.
testworld::WorldRecipe HillsAboveTheSea() {
    testworld::WorldRecipe recipe;
    recipe.name = "firstframe";
    recipe.height = [](int x, int y) {
        return static_cast<float>(150.0 + 80.0 * std::sin(x * 0.05) * std::cos(y * 0.04));
    };
    recipe.settings.WaterLevel = 10;
    return recipe;
}

// The options "&Continue" hands over on a first start, shown in a window of the snapshot's size.
void ChooseFirstStartOptions(clsGraphics& engine, const HardwareSection& hardware,
                             const std::filesystem::path& folder) {
    auto handed = HandOverOptions(Configuration{}, hardware, folder);
    ASSERT_TRUE(handed.ok());
    handed->OPT_bWindowed = true;
    handed->OPT_lWidth = kWidth;
    handed->OPT_lHeight = kHeight;
    engine.SetOptions(*handed);
}

long DifferingPixels(const QImage& a, const QImage& b) {
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu)) ++differing;
    return differing;
}

class SnapshotFirstFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        ASSERT_TRUE(testworld::WriteGeneratedWorld(folder.path(), HillsAboveTheSea()));
        hardware = SnapshotHardware(folder.path());
    }

    // Runs the main cycle once: Continue, loading, frames until the first one is taken, Escape, Exit.
    QImage CycleFirstFrame() {
        QImage first;
        QDeadlineTimer deadline(kDeadlineMilliseconds);
        int setupCalls = 0;
        modMain main(folder.path(), [&](clsGraphics& engine) {
            if (setupCalls++ > 0) return SetupChoice::Exit;
            ChooseFirstStartOptions(engine, hardware, folder.path());
            // Once the world is loaded, every present is watched; the first in the frame loop is taken.
            engine.Hooks().WorldLoadingSequence = [&](clsGraphics& e) {
                Result<void> loaded = e.RunWorldLoadingSequence();
                auto recorder = std::make_unique<testing::RecordingDevice>(std::move(e.D3DDevice));
                testing::RecordingDevice* device = recorder.get();
                recorder->afterPresent = [&main, &first, device] {
                    if (main.State.bRunning && first.isNull()) first = device->ReadPresentedImage();
                };
                e.D3DDevice = std::move(recorder);
                return loaded;
            };
            return SetupChoice::Continue;
        });
        QTimer driver;
        bool escaped = false;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            frmMain* window = main.RenderWindow();
            if (escaped || !window || !main.State.bRunning || (first.isNull() && !deadline.hasExpired())) return;
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            escaped = true;
        });
        driver.start(10);
        EXPECT_EQ(main.Main(), 0);
        EXPECT_EQ(setupCalls, 2);
        return first;
    }

    orvalis::testing::TempFolder folder;
    HardwareSection hardware;
};

TEST_F(SnapshotFirstFrameTest, TheDefaultPictureIsTheMainCyclesFirstFrame) {
    const QImage cycle = CycleFirstFrame();
    ASSERT_FALSE(cycle.isNull()) << "the cycle presented no frame";
    ASSERT_EQ(cycle.size(), QSize(kWidth, kHeight));

    SnapshotOptions options;
    options.output = folder.path() / "shot.png";
    options.size = std::make_pair(kWidth, kHeight);
    options.frames = 1;
    const SnapshotOutcome outcome = RunSnapshot(options, hardware, folder.path());
    ASSERT_TRUE(outcome.written) << outcome.problem;
    const QImage snapshot(QString::fromStdString(options.output.string()));
    ASSERT_EQ(snapshot.size(), cycle.size());
    EXPECT_EQ(DifferingPixels(snapshot, cycle), 0);
}

} // namespace
} // namespace orvalis::viewer

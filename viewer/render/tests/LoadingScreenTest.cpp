#include <algorithm>
#include <limits>

#include "EngineTestSupport.h"
#include "RecordingDevice.h"

namespace orvalis::viewer {
namespace {

// These tests look at the picture of each update, so every update is presented.
class LoadingScreenTest : public testing::EngineFixture {
  protected:
    void SetUp() override {
        testing::EngineFixture::SetUp();
        engine_->SetLoadingBarPresentInterval(0);
    }
    // A black backdrop, so everything the screen draws over it can be measured.
    void InitialiseOverBlack() {
        QImage black(64, 64, QImage::Format_RGB888);
        black.fill(Qt::black);
        ASSERT_TRUE(black.save(QString::fromStdString((folder_.path() / "tex" / "backdrop.bmp").string()), "BMP"));
        ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    }
    // The brightest value of one channel inside the on-screen log line f.
    static int BrightestInLine(const QImage& frame, int f, int (QColor::*channel)() const) {
        int brightest = 0;
        for (int y = 20 * f; y < 20 * f + 15; ++y)
            for (int x = 5; x < 300; ++x) brightest = std::max(brightest, (frame.pixelColor(x, y).*channel)());
        return brightest;
    }
};

TEST_F(LoadingScreenTest, BarsRunFromRedToGreenAcrossTheirShare) {
    InitialiseOverBlack();
    engine_->SetMasterPercentage(60);
    engine_->UpdateProgressBar(100);
    const QImage frame = Presented();
    const int H = frame.height(), W = frame.width();
    const QColor masterLeft = frame.pixelColor(0, H - 5);
    EXPECT_GE(masterLeft.red(), 250);
    EXPECT_LE(masterLeft.green(), 5);
    const QColor masterEnd = frame.pixelColor(static_cast<int>(0.6 * W) - 1, H - 5);
    EXPECT_GE(masterEnd.green(), 250);
    EXPECT_LE(masterEnd.red(), 5);
    const QColor pastMaster = frame.pixelColor(static_cast<int>(0.6 * W) + 1, H - 5);
    EXPECT_EQ(pastMaster.red() + pastMaster.green(), 0);
    const QColor subEnd = frame.pixelColor(W - 1, H - 15);
    EXPECT_GE(subEnd.green(), 250);
    EXPECT_EQ(frame.pixelColor(W / 2, H - 21).green(), 0) << "nothing above the sub bar";
    EXPECT_EQ(engine_->SubPercentage(), 100.0f);
}

TEST_F(LoadingScreenTest, ZeroPercentDrawsNoSubBar) {
    InitialiseOverBlack();
    engine_->UpdateProgressBar(0);
    const QImage frame = Presented();
    EXPECT_EQ(frame.pixelColor(0, frame.height() - 15).red(), 0);
}

TEST_F(LoadingScreenTest, NewestLinesFadeInOverFaintOlderOnes) {
    InitialiseOverBlack();
    for (int i = 0; i < 11; ++i) engine_->AppendLineToLog("MMMMMMMMMMMM");
    const QImage frame = Presented();
    const int alphas[11] = {32, 32, 32, 60, 88, 116, 144, 171, 199, 227, 255};
    for (int f = 0; f < 11; ++f) {
        EXPECT_NEAR(BrightestInLine(frame, f, &QColor::blue), alphas[f], 3) << "line " << f;
        EXPECT_NEAR(BrightestInLine(frame, f, &QColor::red), alphas[f] * 0xCC / 255, 3) << "line " << f;
    }
}

TEST_F(LoadingScreenTest, LogScrollsAndKeepsTheNewestLines) {
    testing::ChangeOptions(*engine_, [&](EngineOptions& o) {
        o.OPT_bWindowed = false;
        o.OPT_lWidth = 640;
        o.OPT_lHeight = 480;
        o.OPT_DisplayModeFormat = SurfaceFormat::X8R8G8B8;
    });
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    ASSERT_EQ(engine_->LogLines().size(), 23u);
    for (int i = 1; i <= 24; ++i) engine_->AppendLineToLog("line " + std::to_string(i));
    EXPECT_EQ(engine_->LogLines().front(), "line 2");
    EXPECT_EQ(engine_->LogLines().back(), "line 24");
    engine_->AppendLineToLog("");
    EXPECT_EQ(engine_->LogLines().back(), "");
    EXPECT_EQ(engine_->TextRect().top, 440);
    EXPECT_EQ(engine_->TextRect().bottom, 455);
}

TEST_F(LoadingScreenTest, GammaRampScalesEachChannelByItsTopValue) {
    testing::ChangeOptions(*engine_, [&](EngineOptions& o) { o.OPT_GammaRedVal = 128; });
    InitialiseOverBlack();
    engine_->SetMasterPercentage(100);
    engine_->UpdateProgressBar(0);
    const QImage frame = Presented();
    EXPECT_NEAR(frame.pixelColor(0, frame.height() - 5).red(), 128, 2);
    EXPECT_GE(frame.pixelColor(frame.width() - 1, frame.height() - 5).green(), 250);
}

// Updates that only move the bars redraw only the bars' rows; the picture must be the one a whole
// redraw gives, whichever way the bars move, and any other change must show.
TEST_F(LoadingScreenTest, BarOnlyUpdatesShowWhatAWholeRedrawShows) {
    QImage gradient(64, 64, QImage::Format_RGB888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) gradient.setPixelColor(x, y, QColor(x * 4, y * 4, 128));
    ASSERT_TRUE(gradient.save(QString::fromStdString((folder_.path() / "tex" / "backdrop.bmp").string()), "BMP"));
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    engine_->AppendLineToLog("MMMMMMMMMMMM");
    RenderDevice& device = *engine_->D3DDevice;
    const auto wholeRedraw = [&](float master, float sub) {
        device.Clear(ClearFlags::Target, 0xFF00FFu, 1.0f, 0); // the back buffer no longer holds the screen
        engine_->SetMasterPercentage(master);
        engine_->UpdateProgressBar(sub);
        return Presented();
    };
    const auto maxDifference = [](const QImage& a, const QImage& b) {
        int most = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                most = std::max({most, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                 std::abs(p.blue() - q.blue())});
            }
        return most;
    };
    struct Step {
        float master, sub;
    };
    // Growing, shrinking to nothing and growing again; the master bar moves between steps.
    const Step steps[] = {{20, 10}, {20, 55}, {20, 100}, {20, 0}, {40, 0}, {40, 30}, {40, 5}};
    engine_->SetMasterPercentage(20);
    engine_->UpdateProgressBar(0);
    for (const Step& step : steps) {
        const uint64_t presents = device.PresentCount();
        engine_->SetMasterPercentage(step.master);
        engine_->UpdateProgressBar(step.sub);
        ASSERT_EQ(device.PresentCount(), presents + 1);
        const QImage partial = Presented();
        EXPECT_LE(maxDifference(partial, wholeRedraw(step.master, step.sub)), 1)
            << "master " << step.master << ", sub " << step.sub;
    }
    // A new line after bar-only updates is drawn whole.
    engine_->UpdateProgressBar(70);
    engine_->UpdateProgressBar(71);
    engine_->AppendLineToLog("WWWWWWWWWWWW");
    const QImage afterLine = Presented();
    EXPECT_LE(maxDifference(afterLine, wholeRedraw(40, 71)), 1);
    // So is a screen after a frame of anything else was presented.
    device.Clear(ClearFlags::Target, 0x00FF00u, 1.0f, 0);
    device.Present();
    engine_->UpdateProgressBar(72);
    const QImage afterOther = Presented();
    EXPECT_LE(maxDifference(afterOther, wholeRedraw(40, 72)), 1);
}

// A screen paced like a window's, on a clock the test moves: every present is recorded with the
// tick and the lengths of the two bars it shows over the black backdrop.
class PacedLoadingScreenTest : public LoadingScreenTest {
  protected:
    static constexpr int32_t kInterval = 40;
    struct Shown {
        int32_t tick;
        int sub, master; // bar lengths in pixels
    };

    void SetUp() override {
        LoadingScreenTest::SetUp();
        engine_->Hooks().TickCount = [this] { return tick_; };
        engine_->SetLoadingBarPresentInterval(kInterval);
        engine_->Hooks().ProcessEventsHook = [this] { ++events_; };
    }

    void RecordPresents() {
        auto recorder = std::make_unique<testing::RecordingDevice>(std::move(engine_->D3DDevice));
        testing::RecordingDevice* device = recorder.get();
        recorder->afterPresent = [this, device] {
            const QImage frame = device->ReadPresentedImage();
            shown_.push_back({tick_, BarLength(frame, frame.height() - 15), BarLength(frame, frame.height() - 5)});
        };
        engine_->D3DDevice = std::move(recorder);
    }

    // Moves the clock on, wrapping as the system's tick does.
    void Advance(int32_t ms) { tick_ = static_cast<int32_t>(static_cast<uint32_t>(tick_) + static_cast<uint32_t>(ms)); }
    // Lit pixels from the left edge along row y.
    static int BarLength(const QImage& frame, int y) {
        int x = 0;
        while (x < frame.width() && frame.pixelColor(x, y).red() + frame.pixelColor(x, y).green() > 0) ++x;
        return x;
    }
    static int Share(double percent) { return static_cast<int>(640 * percent / 100.0); }

    int32_t tick_ = 1000;
    int events_ = 0;
    std::vector<Shown> shown_;
};

// Updates some milliseconds apart within one step of 750 ms; 8 ms divides the interval, so one
// update lands exactly on it and is shown.
class PacedUpdatesTest : public PacedLoadingScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(PacedUpdatesTest, BarUpdatesInsideAStepPresentAtASteadyRateAndEachStepEndsOnItsLastState) {
    InitialiseOverBlack();
    RecordPresents();
    engine_->SetMasterPercentage(20);
    engine_->AppendLineToLog("Step one");
    ASSERT_EQ(shown_.size(), 1u) << "a line is presented at once";

    const int kStep = GetParam(), kUpdates = 750 / kStep;
    events_ = 0;
    for (int i = 1; i <= kUpdates; ++i) {
        Advance(kStep);
        engine_->UpdateProgressBar(static_cast<float>(i * 100.0 / kUpdates));
    }
    EXPECT_EQ(events_, kUpdates) << "events are processed after every update";
    const size_t barPresents = shown_.size() - 1;
    EXPECT_LE(barPresents, static_cast<size_t>(kUpdates * kStep / kInterval + 1));
    for (size_t k = 1; k < shown_.size(); ++k) {
        const int32_t gap = shown_[k].tick - shown_[k - 1].tick;
        EXPECT_GE(gap, kInterval) << "present " << k;
        EXPECT_LT(gap, kInterval + kStep) << "present " << k << ": the first update past the interval shows";
    }
    EXPECT_LT(shown_.back().sub, Share(100)) << "the step's last update came too soon to be shown";

    // The next step moves the master bar: the last step's last state is shown first.
    const size_t beforeStepTwo = shown_.size();
    engine_->SetMasterPercentage(40);
    Advance(kStep);
    engine_->UpdateProgressBar(0);
    ASSERT_EQ(shown_.size(), beforeStepTwo + 1);
    EXPECT_NEAR(shown_.back().sub, Share(100), 1);
    EXPECT_NEAR(shown_.back().master, Share(20), 1);

    // A line within a step shows the bars of the updates before it.
    for (float sub : {10.0f, 20.0f, 30.0f}) {
        Advance(kStep);
        engine_->UpdateProgressBar(sub);
    }
    ASSERT_EQ(shown_.size(), beforeStepTwo + 1);
    engine_->AppendLineToLog("Step two done");
    ASSERT_EQ(shown_.size(), beforeStepTwo + 2);
    EXPECT_NEAR(shown_.back().sub, Share(30), 1);
    EXPECT_NEAR(shown_.back().master, Share(40), 1);
    EXPECT_EQ(engine_->LogLines().back(), "Step two done");
}

INSTANTIATE_TEST_SUITE_P(Apart, PacedUpdatesTest, ::testing::Values(3, 8),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

TEST_F(PacedLoadingScreenTest, TheLoadingSequenceEndsOnItsLastBars) {
    engine_->Hooks().WorldLoadingSequence = [this](clsGraphics& engine) -> Result<void> {
        RecordPresents();
        engine.AppendLineToLog("Loading");
        engine.UpdateProgressBar(50);
        engine.UpdateProgressBar(75); // within the interval of the line
        return {};
    };
    InitialiseOverBlack();
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_NEAR(shown_.back().sub, Share(75), 1);
    EXPECT_EQ(engine_->SubPercentage(), 75.0f);
}

TEST_F(PacedLoadingScreenTest, TicksThatWrapKeepThePace) {
    tick_ = std::numeric_limits<int32_t>::max() - 10;
    InitialiseOverBlack();
    RecordPresents();
    engine_->AppendLineToLog("Wrapping");
    Advance(20); // past the wrap to a large negative tick
    engine_->UpdateProgressBar(10);
    EXPECT_EQ(shown_.size(), 1u);
    Advance(kInterval);
    engine_->UpdateProgressBar(20);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_NEAR(shown_.back().sub, Share(20), 1);
}

// An offscreen engine left as made paces its bars as a window's does: a loader that moves them once
// per object presents no frame for them until the interval has passed, and a line still shows at once.
class DefaultPaceTest : public testing::EngineFixture {};

TEST_F(DefaultPaceTest, OffscreenBarUpdatesWaitForTheInterval) {
    int32_t tick = 5000;
    engine_->Hooks().TickCount = [&tick] { return tick; };
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    RenderDevice& device = *engine_->D3DDevice;
    engine_->AppendLineToLog("Loading World Objects");
    const uint64_t afterLine = device.PresentCount();
    for (int i = 1; i <= 1000; ++i) engine_->UpdateProgressBar(static_cast<float>(i) / 10.0f);
    EXPECT_EQ(device.PresentCount(), afterLine) << "bar updates inside the interval were presented";
    tick += clsGraphics::kBarPresentInterval;
    engine_->UpdateProgressBar(100);
    EXPECT_EQ(device.PresentCount(), afterLine + 1);
    engine_->AppendLineToLog("...1000 Objects Loaded");
    EXPECT_EQ(device.PresentCount(), afterLine + 2);
}

// A full-screen width and the on-screen log it gets: the four widths of the first setup window
// exactly, any other width the lines of the largest of them not above it (the windowed count
// below 640), with the text reaching the width itself.
struct LogSizeCase {
    const char* name;
    int32_t width;
    size_t lines;
};

void PrintTo(const LogSizeCase& c, std::ostream* out) { *out << c.name; }

class LogSizeTest : public testing::EngineFixture, public ::testing::WithParamInterface<LogSizeCase> {};

TEST_P(LogSizeTest, EveryWidthHasItsLogLines) {
    const LogSizeCase& c = GetParam();
    testing::ChangeOptions(*engine_, [&](EngineOptions& o) {
        o.OPT_bWindowed = false;
        o.OPT_lWidth = c.width;
        o.OPT_lHeight = c.width * 3 / 4;
        o.OPT_DisplayModeFormat = SurfaceFormat::X8R8G8B8;
    });
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    EXPECT_EQ(engine_->LogLines().size(), c.lines);
    EXPECT_EQ(engine_->LogWidth(), c.width);
    const size_t logLinesBefore = LogFileLines().size();
    engine_->AppendLineToLog("Loading");
    EXPECT_EQ(engine_->LogLines().back(), "Loading");
    EXPECT_EQ(LogFileLines().size(), logLinesBefore); // no error line
}

const LogSizeCase kLogSizes[] = {
    {"Below640", 320, 11},          {"Just640", 640, 23},   {"Between640And800", 720, 23}, {"Just800", 800, 29},
    {"Between800And1024", 960, 29}, {"Just1024", 1024, 37}, {"Mode1280x1024", 1280, 37},   {"Mode1920x1080", 1920, 37},
};

INSTANTIATE_TEST_SUITE_P(Widths, LogSizeTest, ::testing::ValuesIn(kLogSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingScreenTest, DrawingWithoutADeviceLogsItsOwnErrorLines) {
    engine_->AppendLineToLog("too early");
    engine_->UpdateProgressBar(50);
    const auto log = LogFileLines();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Error occured in the CGraphics::AppendLineToLog() function9,Subscript out of range");
    EXPECT_EQ(log[1], "Error occured in the CGraphics::UpdateProgressBar() function91,Object variable or With block "
                      "variable not set");
}

} // namespace
} // namespace orvalis::viewer

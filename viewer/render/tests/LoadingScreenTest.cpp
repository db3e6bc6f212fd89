#include <algorithm>

#include "EngineTestSupport.h"

namespace orvalis::viewer {
namespace {

class LoadingScreenTest : public testing::EngineFixture {
  protected:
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
            for (int x = 5; x < 300; ++x)
                brightest = std::max(brightest, (frame.pixelColor(x, y).*channel)());
        return brightest;
    }
};

TEST_F(LoadingScreenTest, BarsRunFromRedToGreenAcrossTheirShare) {
    InitialiseOverBlack();
    engine_->MasterPercentage = 60;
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
    EXPECT_EQ(engine_->SubPercentage, 100.0f);
}

TEST_F(LoadingScreenTest, ZeroPercentDrawsNoSubBar) {
    InitialiseOverBlack();
    engine_->UpdateProgressBar(0);
    const QImage frame = Presented();
    EXPECT_EQ(frame.pixelColor(0, frame.height() - 15).red(), 0);
}

TEST_F(LoadingScreenTest, NewestLinesFadeInOverFaintOlderOnes) {
    InitialiseOverBlack();
    for (int i = 0; i < 11; ++i)
        engine_->AppendLineToLog("MMMMMMMMMMMM");
    const QImage frame = Presented();
    const int alphas[11] = {32, 32, 32, 60, 88, 116, 144, 171, 199, 227, 255};
    for (int f = 0; f < 11; ++f) {
        EXPECT_NEAR(BrightestInLine(frame, f, &QColor::blue), alphas[f], 3) << "line " << f;
        EXPECT_NEAR(BrightestInLine(frame, f, &QColor::red), alphas[f] * 0xCC / 255, 3) << "line " << f;
    }
}

TEST_F(LoadingScreenTest, LogScrollsAndKeepsTheNewestLines) {
    engine_->OPT_bWindowed = false;
    engine_->OPT_lWidth = 640;
    engine_->OPT_lHeight = 480;
    engine_->OPT_DisplayModeFormat = SurfaceFormat::X8R8G8B8;
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    ASSERT_EQ(engine_->LogLines.size(), 23u);
    for (int i = 1; i <= 24; ++i)
        engine_->AppendLineToLog("line " + std::to_string(i));
    EXPECT_EQ(engine_->LogLines.front(), "line 2");
    EXPECT_EQ(engine_->LogLines.back(), "line 24");
    engine_->AppendLineToLog("");
    EXPECT_EQ(engine_->LogLines.back(), "");
    EXPECT_EQ(engine_->TextRect.top, 440);
    EXPECT_EQ(engine_->TextRect.bottom, 455);
}

TEST_F(LoadingScreenTest, GammaRampScalesEachChannelByItsTopValue) {
    engine_->OPT_GammaRedVal = 128;
    InitialiseOverBlack();
    engine_->MasterPercentage = 100;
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
        for (int x = 0; x < 64; ++x)
            gradient.setPixelColor(x, y, QColor(x * 4, y * 4, 128));
    ASSERT_TRUE(
        gradient.save(QString::fromStdString((folder_.path() / "tex" / "backdrop.bmp").string()), "BMP"));
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    engine_->AppendLineToLog("MMMMMMMMMMMM");
    RenderDevice& device = *engine_->D3DDevice;
    const auto wholeRedraw = [&](float master, float sub) {
        device.Clear(ClearFlags::Target, 0xFF00FFu, 1.0f, 0); // the back buffer no longer holds the screen
        engine_->MasterPercentage = master;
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
    engine_->MasterPercentage = 20;
    engine_->UpdateProgressBar(0);
    for (const Step& step : steps) {
        const uint64_t presents = device.PresentCount();
        engine_->MasterPercentage = step.master;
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

TEST_F(LoadingScreenTest, DrawingWithoutADeviceLogsItsOwnErrorLines) {
    engine_->AppendLineToLog("too early");
    engine_->UpdateProgressBar(50);
    const auto log = LogFileLines();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Error occured in the CGraphics::AppendLineToLog() function9,Subscript out of range");
    EXPECT_EQ(log[1],
              "Error occured in the CGraphics::UpdateProgressBar() function91,Object variable or With block variable not set");
}

} // namespace
} // namespace orvalis::viewer

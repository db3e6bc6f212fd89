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

#include <gtest/gtest.h>

#include "shared/testing/TempFolder.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/setup/Configuration.h"

namespace orvalis::viewer {
namespace {

class HandOverOptionsTest : public ::testing::Test {
  public:
    void SetUp() override {
        std::filesystem::create_directories(folder_.path() / "hmp");
        folder_.Write("hmp/hills.lnd", "x");
        folder_.Write("hmp/alps.lnd", "x");
        hardware_.HavePerformedTest = true;
        AdapterScanResult& p = hardware_.Primary;
        p.AdapterAvailable = true;
        p.AdapterName = "First";
        p.HWTnL = true;
        p.Format16 = 23;
        p.Format32 = 22;
        p.Modes = {true, true, false, true, false, false};
        p.Windowed = true;
        AdapterScanResult& s = hardware_.Secondary;
        s.AdapterAvailable = true;
        s.AdapterName = "Second";
        s.PureDev = true;
        s.Format32 = 21;
        s.Modes = {false, false, false, false, false, true};
    }

    clsGraphics& Engine() { return engine_; }

    orvalis::testing::TempFolder folder_;
    HardwareSection hardware_;
    ViewerState state_;
    clsGraphics engine_{state_, folder_.path(), RenderTarget{}};
};

TEST_F(HandOverOptionsTest, FirstStartChoosesTheFirstLines) {
    ASSERT_TRUE(HandOverOptions(Configuration{}, hardware_, folder_.path(), Engine()));
    const clsGraphics& e = engine_;
    EXPECT_EQ(e.OPT_Adapter, 0);
    EXPECT_TRUE(e.OPT_SoftwareVertex);
    EXPECT_FALSE(e.OPT_HardwareVertex);
    EXPECT_FALSE(e.OPT_PureDevice);
    EXPECT_EQ(e.OPT_lWidth, 640);
    EXPECT_EQ(e.OPT_lHeight, 480);
    EXPECT_EQ(e.OPT_DisplayModeFormat, 23);
    EXPECT_FALSE(e.OPT_bWindowed);
    EXPECT_EQ(e.OPT_LandscapeFile, (folder_.path() / "hmp" / "alps.lnd").string());
    EXPECT_EQ(e.OPT_DrawDepth, 25);
    EXPECT_TRUE(e.OPT_EnableFogging);
    EXPECT_TRUE(e.OPT_EnableSkyBox);
    EXPECT_TRUE(e.OPT_EnableVSync);
    EXPECT_TRUE(e.OPT_EnableSpecularLighting);
    EXPECT_FALSE(e.OPT_EnableAccurateSpecular);
    EXPECT_TRUE(e.OPT_DisableHardwareClearing); // "Force Frame Buffer Clear" unticked
    EXPECT_FALSE(e.OPT_EnableRangeBasedFog);
    EXPECT_FALSE(e.OPT_bHiResTex);
    EXPECT_FALSE(e.OPT_EnableFSAA);
    EXPECT_FALSE(e.OPT_EnableGammaCorrection);
    EXPECT_EQ(e.OPT_GammaRedVal, 256);
    EXPECT_EQ(e.OPT_GammaGreenVal, 256);
    EXPECT_EQ(e.OPT_GammaBlueVal, 256);
    EXPECT_EQ(e.OPT_TextureFilter, 0);
    EXPECT_FALSE(e.OPT_SafeTextureLoading);
}

TEST_F(HandOverOptionsTest, EveryChoiceReachesItsOption) {
    Configuration c;
    c.Renderer = 3; // Secondary pure device, after two primary lines and the secondary standard one
    c.Resolution = 0;
    c.DrawDepth = 100;
    c.Landscape = 1;
    c.RangeFog = BoxState::Greyed; // a greyed box counts as set
    c.HiResTextures = c.FSAA = c.TrippleBuffer = c.TextureBlending = c.AccurateSpecularLighting = 1;
    c.SafeTextures = c.FrameBufferClear = c.GammaCorrection = 1;
    c.VSync = c.RenderSky = c.RenderFog = c.SpecularLighting = 0;
    c.TextureFilter = 2;
    c.GammaRed = 1;
    c.GammaGreen = 300;
    c.GammaBlue = 512;
    ASSERT_TRUE(HandOverOptions(c, hardware_, folder_.path(), Engine()));
    const clsGraphics& e = engine_;
    EXPECT_EQ(e.OPT_Adapter, 1);
    EXPECT_TRUE(e.OPT_PureDevice);
    EXPECT_FALSE(e.OPT_SoftwareVertex);
    EXPECT_FALSE(e.OPT_HardwareVertex);
    EXPECT_EQ(e.OPT_lWidth, 1024);
    EXPECT_EQ(e.OPT_lHeight, 768);
    EXPECT_EQ(e.OPT_DisplayModeFormat, 21);
    EXPECT_EQ(e.OPT_LandscapeFile, (folder_.path() / "hmp" / "hills.lnd").string());
    EXPECT_EQ(e.OPT_DrawDepth, 100);
    EXPECT_TRUE(e.OPT_EnableRangeBasedFog);
    EXPECT_TRUE(e.OPT_bHiResTex);
    EXPECT_TRUE(e.OPT_EnableFSAA);
    EXPECT_TRUE(e.OPT_EnableTrippleBuffering);
    EXPECT_TRUE(e.OPT_EnableTextureBlending);
    EXPECT_TRUE(e.OPT_EnableAccurateSpecular);
    EXPECT_TRUE(e.OPT_SafeTextureLoading);
    EXPECT_FALSE(e.OPT_DisableHardwareClearing);
    EXPECT_TRUE(e.OPT_EnableGammaCorrection);
    EXPECT_FALSE(e.OPT_EnableVSync);
    EXPECT_FALSE(e.OPT_EnableSkyBox);
    EXPECT_FALSE(e.OPT_EnableFogging);
    EXPECT_FALSE(e.OPT_EnableSpecularLighting);
    EXPECT_EQ(e.OPT_TextureFilter, 2);
    EXPECT_EQ(e.OPT_GammaRedVal, 1);
    EXPECT_EQ(e.OPT_GammaGreenVal, 300);
    EXPECT_EQ(e.OPT_GammaBlueVal, 512);
}

TEST_F(HandOverOptionsTest, WindowedModeHandsOverZeroSize) {
    Configuration c;
    c.Renderer = 1; // Primary T&L
    c.Resolution = 3; // 640x480x16, 640x480x32, 800x600x32, Windowed
    ASSERT_TRUE(HandOverOptions(c, hardware_, folder_.path(), Engine()));
    EXPECT_TRUE(engine_.OPT_HardwareVertex);
    EXPECT_EQ(engine_.OPT_lWidth, 0);
    EXPECT_EQ(engine_.OPT_lHeight, 0);
    EXPECT_TRUE(engine_.OPT_bWindowed);
    EXPECT_EQ(engine_.OPT_DisplayModeFormat, 23);
}

TEST_F(HandOverOptionsTest, LinesThatNoLongerExistTakeTheFirst) {
    Configuration c;
    c.Renderer = 9;
    c.Resolution = 40;
    c.Landscape = 2;
    ASSERT_TRUE(HandOverOptions(c, hardware_, folder_.path(), Engine()));
    EXPECT_EQ(engine_.OPT_Adapter, 0);
    EXPECT_TRUE(engine_.OPT_SoftwareVertex);
    EXPECT_EQ(engine_.OPT_lWidth, 640);
    EXPECT_EQ(engine_.OPT_DisplayModeFormat, 23);
    EXPECT_EQ(engine_.OPT_LandscapeFile, (folder_.path() / "hmp" / "alps.lnd").string());
}

TEST_F(HandOverOptionsTest, NothingToChooseIsAnErrorThatSetsNothing) {
    struct Case {
        const char* name;
        std::function<void(HandOverOptionsTest&)> spoil;
        const char* mentions;
    };
    const Case cases[] = {
        {"no device", [](HandOverOptionsTest& t) { t.hardware_.Primary.AdapterAvailable = t.hardware_.Secondary.AdapterAvailable = false; }, "device"},
        {"no mode", [](HandOverOptionsTest& t) { t.hardware_.Primary.Modes.fill(false); t.hardware_.Primary.Windowed = false; }, "display mode"},
        {"empty hmp", [](HandOverOptionsTest& t) { std::filesystem::remove_all(t.folder_.path() / "hmp"); }, "landscape"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.spoil(*this);
        engine_.OPT_DrawDepth = 0;
        engine_.OPT_LandscapeFile.clear();
        const auto result = HandOverOptions(Configuration{}, hardware_, folder_.path(), Engine());
        ASSERT_FALSE(result) << c.name;
        EXPECT_NE(result.error().description.find(c.mentions), std::string::npos) << result.error().description;
        EXPECT_EQ(engine_.OPT_DrawDepth, 0) << c.name;
        EXPECT_TRUE(engine_.OPT_LandscapeFile.empty()) << c.name;
    }
}

} // namespace
} // namespace orvalis::viewer

/*
 * Tests how list lines and box states in a Configuration become EngineOptions, using a made-up
 * hardware section and a temporary hmp folder. The first group calls HandOverOptions with the
 * folder and compares the whole result, so an option set by mistake fails as well. The
 * parameterised group follows the path of overridden settings: override, build the choices, check
 * the overridden lines, hand over. Lines past their list are treated differently in the two: a
 * stored one falls back to the first line, an overridden one is refused.
 */
#include <functional>

#include <gtest/gtest.h>

#include "FirstStartOptions.h"
#include "shared/testing/TempFolder.h"
#include "viewer/runtime/EngineOptions.h"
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
        // The flags go in pairs of 16 and 32 bits for 640x480, 800x600 and 1024x768. These give
        // 640x480x16, 640x480x32 and 800x600x32, with the windowed line after them.
        p.Modes = {true, true, false, true, false, false};
        p.Windowed = true;
        AdapterScanResult& s = hardware_.Secondary;
        s.AdapterAvailable = true;
        s.AdapterName = "Second";
        s.PureDev = true;
        s.Format32 = 21;
        s.Modes = {false, false, false, false, false, true};
    }

    std::string Landscape(const char* name) const { return (folder_.path() / "hmp" / name).string(); }

    // The member hides the function of the same name, hence the qualified call. Here testing means
    // orvalis::viewer::testing; Google Test's own namespace needs the leading colons.
    EngineOptions FirstStartOptions() const { return testing::FirstStartOptions(Landscape("alps.lnd")); }

    orvalis::testing::TempFolder folder_;
    HardwareSection hardware_;
};

TEST_F(HandOverOptionsTest, FirstStartChoosesTheFirstLines) {
    const auto handed = HandOverOptions(Configuration{}, hardware_, folder_.path());
    ASSERT_TRUE(handed);
    EXPECT_EQ(*handed, FirstStartOptions());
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
    const auto handed = HandOverOptions(c, hardware_, folder_.path());
    ASSERT_TRUE(handed);
    // Starts from default options, so the boxes set to 0 above are checked by what is not assigned
    // here. OPT_DisableHardwareClearing is among them: it is the reverse of "Force Frame Buffer
    // Clear", which is ticked in this test.
    EngineOptions expected;
    expected.OPT_Adapter = 1;
    expected.OPT_PureDevice = true;
    expected.OPT_lWidth = 1024;
    expected.OPT_lHeight = 768;
    expected.OPT_DisplayModeFormat = 21;
    expected.OPT_LandscapeFile = Landscape("hills.lnd");
    expected.OPT_DrawDepth = 100;
    expected.OPT_EnableRangeBasedFog = expected.OPT_bHiResTex = expected.OPT_EnableFSAA = true;
    expected.OPT_EnableTrippleBuffering = expected.OPT_EnableTextureBlending = true;
    expected.OPT_EnableAccurateSpecular = expected.OPT_SafeTextureLoading = expected.OPT_EnableGammaCorrection = true;
    expected.OPT_TextureFilter = 2;
    expected.OPT_GammaRedVal = 1;
    expected.OPT_GammaGreenVal = 300;
    expected.OPT_GammaBlueVal = 512;
    EXPECT_EQ(*handed, expected);
}

TEST_F(HandOverOptionsTest, WindowedModeHandsOverZeroSize) {
    Configuration c;
    c.Renderer = 1;   // Primary T&L
    c.Resolution = 3; // 640x480x16, 640x480x32, 800x600x32, Windowed
    const auto handed = HandOverOptions(c, hardware_, folder_.path());
    ASSERT_TRUE(handed);
    EngineOptions expected = FirstStartOptions();
    expected.OPT_SoftwareVertex = false;
    expected.OPT_HardwareVertex = true;
    // Only the size becomes zero; the format stays at 23 as on a first start.
    expected.OPT_lWidth = expected.OPT_lHeight = 0;
    expected.OPT_bWindowed = true;
    EXPECT_EQ(*handed, expected);
}

TEST_F(HandOverOptionsTest, LinesThatNoLongerExistTakeTheFirst) {
    Configuration c;
    // All three lie past their lists: 9 and 40 against four lines each, and 2 against two
    // landscapes, the smallest number that is out of range there.
    c.Renderer = 9;
    c.Resolution = 40;
    c.Landscape = 2;
    const auto handed = HandOverOptions(c, hardware_, folder_.path());
    ASSERT_TRUE(handed);
    EXPECT_EQ(*handed, FirstStartOptions());
}

TEST_F(HandOverOptionsTest, NothingToChooseIsAnError) {
    struct Case {
        const char* name;
        std::function<void(HandOverOptionsTest&)> spoil;
        const char* mentions;
    };
    const Case cases[] = {
        {"no device",
         [](HandOverOptionsTest& t) {
             t.hardware_.Primary.AdapterAvailable = t.hardware_.Secondary.AdapterAvailable = false;
         },
         "device"},
        {"no mode",
         [](HandOverOptionsTest& t) {
             // The secondary adapter keeps its mode, but the default configuration picks a primary
             // device line, whose mode list is now empty.
             t.hardware_.Primary.Modes.fill(false);
             t.hardware_.Primary.Windowed = false;
         },
         "display mode"},
        {"empty hmp", [](HandOverOptionsTest& t) { std::filesystem::remove_all(t.folder_.path() / "hmp"); },
         "landscape"},
    };
    for (const Case& c : cases) {
        // Undoes the previous case by restoring the hardware fields and the hmp files. This works
        // only while a case spoils nothing beyond what SetUp writes.
        SetUp();
        c.spoil(*this);
        const auto result = HandOverOptions(Configuration{}, hardware_, folder_.path());
        ASSERT_FALSE(result) << c.name;
        EXPECT_NE(result.error().description.find(c.mentions), std::string::npos) << result.error().description;
    }
}

struct OverriddenLinesCase {
    const char* name;
    Configuration stored;
    ConfigurationOverrides overrides;
    std::string refusal; // empty: accepted
};

class OverriddenLinesTest : public HandOverOptionsTest, public ::testing::WithParamInterface<OverriddenLinesCase> {};

TEST_P(OverriddenLinesTest, LinesSetPastTheirListAreRefusedNamingTheList) {
    // Setting names are matched loosely: the case with " landscape " in lower case and with spaces
    // still reaches Landscape.
    const auto configuration = OverrideConfiguration(GetParam().stored, GetParam().overrides);
    ASSERT_TRUE(configuration);
    // Built from the renderer after overriding, as the mode list depends on the device. With
    // Renderer 3 the secondary's single mode applies, so Resolution 1 is refused as outside 0 to
    // 0, while Resolution 3 passes on the default device.
    const SetupChoices choices = BuildSetupChoices(configuration->Renderer, hardware_, folder_.path());
    // Takes the overrides as well, because only lines named there are checked; a stored Renderer
    // of 9 passes when just Landscape is overridden.
    const auto checked = CheckOverriddenLines(*configuration, GetParam().overrides, choices);
    if (GetParam().refusal.empty()) {
        EXPECT_TRUE(checked) << checked.error().description;
        EXPECT_TRUE(HandOverOptions(*configuration, choices));
    } else {
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().description, GetParam().refusal);
    }
}

// Lets the table below write a stored device line in place. With 9, past the four lines, the first
// device's modes apply, which is why Resolution 4 is refused there as outside 0 to 3.
Configuration StoredRenderer(int32_t line) {
    Configuration c;
    c.Renderer = line;
    return c;
}

// Four device lines, four modes on the first adapter and one on the second, two landscapes.
INSTANTIATE_TEST_SUITE_P(
    Lines, OverriddenLinesTest,
    ::testing::Values(
        OverriddenLinesCase{"LastLines", {}, {{"Renderer", "3"}, {"Resolution", "0"}, {"Landscape", "1"}}, ""},
        OverriddenLinesCase{"DevicePastTheEnd",
                            {},
                            {{"Renderer", "4"}},
                            "4 for Renderer is outside 0 to 3, the lines of the device list"},
        OverriddenLinesCase{"ModeOfTheChosenDevice",
                            {},
                            {{"Renderer", "3"}, {"Resolution", "1"}},
                            "1 for Resolution is outside 0 to 0, the lines of the resolution list"},
        OverriddenLinesCase{"ModeOfTheFirstAdapter", {}, {{"Resolution", "3"}}, ""},
        OverriddenLinesCase{"ModeOfAStoredDevicePastTheEnd",
                            StoredRenderer(9),
                            {{"Resolution", "4"}},
                            "4 for Resolution is outside 0 to 3, the lines of the resolution list"},
        OverriddenLinesCase{"LandscapeNamedLoosely",
                            {},
                            {{" landscape ", "2"}},
                            "2 for Landscape is outside 0 to 1, the lines of the landscape list"},
        OverriddenLinesCase{"StoredLinePastTheEndIsNotChecked", StoredRenderer(9), {{"Landscape", "0"}}, ""}),
    [](const ::testing::TestParamInfo<OverriddenLinesCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::viewer

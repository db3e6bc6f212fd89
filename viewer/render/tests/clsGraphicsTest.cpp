/*
 * Checks the engine's start-up, its log and its map texture by running a real initialisation and
 * reading back what it left behind. Tests get an engine and a program folder from the fixture,
 * change options, hooks or files first, then call InitialiseGraphicsEngine, since changes made
 * later would miss the start-up under test. Results are read from the engine's state, from the
 * device's render states or from the lines of Log.txt, whose exact wording and order are part of
 * what is checked. Tests of texture loading and map generation initialise first because both need
 * the device.
 */
#include <algorithm>

#include "EngineTestSupport.h"
#include "viewer/render/DeviceResult.h"

namespace orvalis::viewer {
namespace {

using testing::EngineFixture;

class clsGraphicsTest : public EngineFixture {};

TEST_F(clsGraphicsTest, GoodInitialisationLogsItsLinesInOrder) {
    for (uint8_t filter : {uint8_t{1}, uint8_t{2}}) {
        // Each pass needs an empty log, because the whole file is compared below; a leftover from
        // the previous pass would shift every line.
        std::filesystem::remove(folder_.path() / "Log.txt");
        engine_ = std::make_unique<clsGraphics>(state_, folder_.path(), testing::DeviceOnlySetup());
        EngineOptions options = EngineOptions::Windowed(50);
        options.OPT_TextureFilter = filter;
        engine_->SetOptions(options);
        ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
        const auto log = LogFileLines();
        ASSERT_FALSE(log.empty());
        // The depth format depends on the display, so the first line may be one of three. The line
        // found is then copied into the expected list, which keeps the full comparison exact.
        const std::vector<std::string> depthLines = {"32 bit Depth buffer selected", "24 bit Depth buffer selected",
                                                     "16 bit Depth buffer selected"};
        EXPECT_NE(std::find(depthLines.begin(), depthLines.end(), log[0]), depthLines.end()) << log[0];
        std::vector<std::string> expected = {log[0], "Creating Direct3D8 Device", "... Successful"};
        // Filter 2 adds one line, between the device's success and the end of its configuration;
        // filter 1 must leave it out and report an anisotropy of 0.
        if (filter == 2) expected.push_back("Maximum Anisotropy = " + std::to_string(engine_->Caps().maxAnisotropy));
        expected.push_back("Configured Direct3D8 Device Successfully");
        for (const char* name : {"backdrop.bmp", "water.bmp", "compass.bmp", "statwin.bmp"})
            expected.push_back("LoadTexture() Succeeded in loading: " + std::string(name) + "  (" +
                               std::to_string(KilobytesOf(name)) + "kb)");
        expected.push_back("Loaded Basic Textures");
        EXPECT_EQ(log, expected);
        EXPECT_EQ(engine_->MaxAnisotropy(), filter == 2 ? static_cast<int32_t>(engine_->Caps().maxAnisotropy) : 0);
    }
}

TEST_F(clsGraphicsTest, WindowedInitialisationTakesTheClientSize) {
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    EXPECT_EQ(engine_->Options().OPT_lWidth, 640);
    EXPECT_EQ(engine_->Options().OPT_lHeight, 480);
    EXPECT_EQ(engine_->LogLines().size(), 11u);
    EXPECT_EQ(engine_->LogWidth(), 640);
    // Vertex 3 is the corner opposite the origin, so it carries the full client size.
    EXPECT_EQ(engine_->BackdropVerts()[3].x, 640.0f);
    EXPECT_EQ(engine_->BackdropVerts()[3].y, 480.0f);
    EXPECT_EQ(engine_->BackdropVerts()[0].z, 0.5f);
    // The compass sits against the right edge: 640 less its 64 pixel width is 576.
    EXPECT_EQ(engine_->CompassVerts()[0].x, 576.0f);
    // The high byte is alpha: 0x80 of 0xFF draws the compass about half transparent.
    EXPECT_EQ(engine_->CompassVerts()[0].colour, 0x80FFFFFFu);
    // The quad is 200 by 100 although the texture is 128 wide, so the picture is stretched to fit.
    EXPECT_EQ(engine_->StatWinVerts[3].x, 200.0f);
    EXPECT_EQ(engine_->StatWinVerts[3].y, 100.0f);
    EXPECT_EQ(engine_->Camera().CamTarget.x, 50.0f);
    EXPECT_EQ(engine_->Camera().CamTarget.y, 5.0f);
    EXPECT_EQ(engine_->Camera().CamAng, 90.0f);
    EXPECT_EQ(engine_->TexCompass()->Format(), SurfaceFormat::A1R5G5B5);
    EXPECT_EQ(engine_->TexCompass()->Width(), 64);
    EXPECT_EQ(engine_->TexStatWin()->Width(), 128);
    const RenderStates& states = engine_->D3DDevice->GetRenderStates();
    EXPECT_TRUE(states.zEnable);
    EXPECT_EQ(states.ambient, 0x00C8C8C8u);
    EXPECT_EQ(states.srcBlend, BlendFactor::SrcAlpha);
    EXPECT_EQ(states.destBlend, BlendFactor::SrcColour);
    // Termination clears D3DDevice, so checks that go through the device have to come before it.
    EXPECT_TRUE(engine_->TerminateGraphicsEngine());
    EXPECT_EQ(engine_->D3DDevice, nullptr);
}

TEST_F(clsGraphicsTest, FogStatesFollowTheDrawDepth) {
    testing::ChangeOptions(*engine_, [&](EngineOptions& o) {
        o.OPT_EnableFogging = true;
        o.OPT_EnableRangeBasedFog = true;
        o.OPT_DrawDepth = 100;
    });
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    const RenderStates& states = engine_->D3DDevice->GetRenderStates();
    EXPECT_TRUE(states.fogEnable);
    EXPECT_TRUE(states.rangeFogEnable);
    EXPECT_EQ(states.fogVertexMode, FogMode::Linear);
    // For a draw depth of 100 the linear fog begins at 50 and is complete at 84, before the depth
    // value itself is reached.
    EXPECT_EQ(states.fogStart, 50.0f);
    EXPECT_EQ(states.fogEnd, 84.0f);
}

// One way of loading textures and the error number a missing file gives through it.
struct MissingCompassCase {
    bool safeLoading;
    int32_t number;
};

class MissingCompassTest : public EngineFixture, public ::testing::WithParamInterface<MissingCompassCase> {};

TEST_P(MissingCompassTest, InitialisationFailsWithTheFailureLine) {
    // Only the compass is removed, so the failure must name that file and not one of the other
    // textures.
    std::filesystem::remove(folder_.path() / "tex" / "compass.bmp");
    testing::ChangeOptions(*engine_, [&](EngineOptions& o) { o.OPT_SafeTextureLoading = GetParam().safeLoading; });
    EXPECT_FALSE(engine_->InitialiseGraphicsEngine());
    const auto log = LogFileLines();
    ASSERT_FALSE(log.empty());
    const int32_t n = GetParam().number;
    // A missing file is named as such, with its path; the device's own codes keep the device's text.
    const std::string text = n == ErrorNumber::FileNotFound ? std::string("File not found") : DeviceResultText(n);
    const std::string file = (folder_.path() / "tex" / "compass.bmp").string();
    EXPECT_EQ(log.back(), "Error occured in CGraphics::InitialiseGraphicsEngine()" + std::to_string(n) + "," + text +
                              " (" + file + ")");
}

INSTANTIATE_TEST_SUITE_P(Loaders, MissingCompassTest,
                         ::testing::Values(MissingCompassCase{true, ErrorNumber::FileNotFound},
                                           MissingCompassCase{false, DeviceResult::NotFound}),
                         [](const auto& info) {
                             // The returned text becomes part of the test's name, so it must be
                             // unique per case and hold no spaces or punctuation.
                             return std::string(info.param.safeLoading ? "SafeLoading" : "TextureLibrary");
                         });

TEST_F(clsGraphicsTest, UnsetOptionsAskForADeviceThatIsRefused) {
    testing::ChangeOptions(*engine_, [&](EngineOptions& o) {
        o.OPT_bWindowed = false;
        o.OPT_HardwareVertex = false;
    });
    EXPECT_FALSE(engine_->InitialiseGraphicsEngine());
    const auto log = LogFileLines();
    ASSERT_FALSE(log.empty());
    // Unlike a texture failure, a refused device has no file to name, so the line ends after the
    // text.
    EXPECT_EQ(log.back(), "Error occured in CGraphics::InitialiseGraphicsEngine()" +
                              std::to_string(DeviceResult::InvalidCall) + ",Invalid call");
}

TEST_F(clsGraphicsTest, WorldLoadingSequenceFailureIsLoggedWithNumberZero) {
    engine_->Hooks().WorldLoadingSequence = [](clsGraphics&) -> Result<void> {
        return MakeError(ErrorNumber::Unnumbered, "");
    };
    EXPECT_FALSE(engine_->InitialiseGraphicsEngine());
    // Number 0 reads as "No error" in the log, yet initialisation still returns false; the return
    // value is what tells failure from success.
    EXPECT_EQ(LogFileLines().back(), "Error occured in CGraphics::InitialiseGraphicsEngine()0,No error");
}

TEST_F(clsGraphicsTest, LoadTextureRoundsTheFileSizeToWholeKilobytes) {
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    const QImage art = MakeWaterArt();
    // Halves go to the even number: 1536 bytes are 1.5 kB and give 2, while 2560 bytes are 2.5 kB
    // and also give 2, not 3.
    const std::pair<size_t, int> cases[] = {{51200, 50}, {1536, 2}, {2560, 2}};
    for (const auto& [bytes, kb] : cases) {
        // A valid bitmap padded with trailing bytes to the wanted size.
        const auto path = folder_.path() / "tex" / "sized.bmp";
        QImage small = art.copy(0, 0, 8, 8).convertToFormat(QImage::Format_RGB888);
        ASSERT_TRUE(small.save(QString::fromStdString(path.string()), "BMP"));
        // An 8 by 8 bitmap of 24 bits takes only a few hundred bytes, so resizing always lengthens
        // the file and never cuts into its pixels.
        std::filesystem::resize_file(path, bytes);
        engine_->LoadTexture(path, 0, 0, 0, 0);
        EXPECT_EQ(LogFileLines().back(),
                  "LoadTexture() Succeeded in loading: sized.bmp  (" + std::to_string(kb) + "kb)");
    }
}

TEST_F(clsGraphicsTest, GenerateMapTextureWritesGreyTexelsLowByteFirst) {
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    LoadedWorld world;
    world.HeightMap.assign(static_cast<size_t>(kGridSize) * kGridSize, 128.0f);
    // Heights are stored row by row, x + kGridSize * y. Only the last column is white, so a texel
    // that reads it stands out from the grey rest.
    for (int y = 0; y < kGridSize; ++y) world.HeightMap[static_cast<size_t>(499 + kGridSize * y)] = 255.0f;
    engine_->LoadLandscapeFromMemory(std::move(world));
    ASSERT_TRUE(engine_->GenerateMapTexture());
    ASSERT_NE(engine_->TexMap, nullptr);
    EXPECT_EQ(engine_->TexMap->Format(), SurfaceFormat::R5G6B5);
    auto locked = engine_->D3DDevice->LockRect(*engine_->TexMap);
    ASSERT_TRUE(locked.ok());
    auto texel = [&](int x, int y) {
        // Rows are pitch bytes apart, which may exceed width times 2, and each texel takes two
        // bytes, low byte first.
        const uint8_t* p = locked->bits.data() + y * locked->pitch + x * 2;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    };
    // Height 128 scales to 15 of 31, 31 of 63 and 15 of 31, fractions dropped: 0x7800 + 0x03E0 +
    // 0x000F = 0x7BEF. Shifting the bits down instead would give 16, 32, 16.
    EXPECT_EQ(texel(0, 0), 0x7BEF);
    EXPECT_EQ(texel(124, 60), 0x7BEF);                              // grid column 496
    // One texel covers four grid columns, so texel 125 would read column 500, past the end.
    for (int x : {125, 126, 127}) EXPECT_EQ(texel(x, 127), 0xFFFF); // clamped to grid column 499
}

TEST_F(clsGraphicsTest, GenerateMapTextureWithoutHeightsLogsItsErrorLine) {
    ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    EXPECT_FALSE(engine_->GenerateMapTexture());
    // This line has a space after the comma, which the initialisation error lines do not.
    EXPECT_EQ(LogFileLines().back(), "Error occured in CGraphics::GenerateMapTexture()" +
                                         std::to_string(ErrorNumber::SubscriptOutOfRange) + ", Subscript out of range");
}

} // namespace
} // namespace orvalis::viewer

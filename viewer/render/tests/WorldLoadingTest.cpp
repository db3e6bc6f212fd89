/*
 * Runs the engine's loading sequence on generated worlds and checks what it leaves behind: screen
 * lines, log, progress, textures, sky, camera and render state. One suite loads a good world once
 * and its tests inspect the result. Parameterised cases damage a world and expect loading to stop
 * with an error line naming the file. The last tests switch off the built-in sequence and call the
 * steps themselves, once for a package held in memory and once to check the order in which tiles
 * are made.
 */
#include <algorithm>

#include "WorldEngineSupport.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/world/Camera.h"

namespace orvalis::viewer {
namespace {

using testing::MakeWorldEngine;
using testing::WorldEngine;

// The editor's tiles are named "TextureMapXX-YY.bmp"; the viewer asks for "texturemap" and must
// find them whatever the case.
testworld::WorldRecipe GoodWorld() {
    testworld::WorldRecipe recipe;
    recipe.name = "hills";
    recipe.tilePrefix = "TextureMap";
    return recipe;
}

// The loaded world is static and shared by the tests of this suite, which only read it. A test
// that rendered or moved the camera would change what the others see, depending on their order.
class WorldLoadingTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // A windowed client area of 314 × 211: the sky band is 314 pixels per quad wide.
        world_ = MakeWorldEngine(GoodWorld(), {}, QSize(314, 211)).release();
        ASSERT_NE(world_, nullptr);
        ok_ = world_->engine->InitialiseGraphicsEngine();
    }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    // Loading is not repeated here; its stored outcome is checked before each test. On failure the
    // last log line is printed, as that is where the engine reports its error.
    void SetUp() override { ASSERT_TRUE(ok_) << world_->LogFileLines().back(); }

    static WorldEngine* world_;
    static bool ok_;
};
WorldEngine* WorldLoadingTest::world_ = nullptr;
bool WorldLoadingTest::ok_ = false;

TEST_F(WorldLoadingTest, ScreenLinesComeInOrderWithTheirMasterProgress) {
    struct Expected {
        const char* text;
        float master;
    };
    // The master value advances by 20 per stage, and the line that opens a stage already carries
    // the new value: "Loading World Objects" is at 20, not 0.
    const Expected expected[] = {{"Orvalis Demo", 0},
                                 {"Version 0.7.741", 0},
                                 {"By the Orvalis project", 0},
                                 {" ", 0},
                                 {"Loading Height Map: hills.lnd", 0},
                                 {"...Decompressing Data", 0},
                                 {"...Reading", 0},
                                 {"...Decoding", 0},
                                 {"...Processing General Config file", 0},
                                 {"...Processing World Object List", 0},
                                 {"...Landscape file loaded successfully.", 0},
                                 {"Generating Map Texture", 0},
                                 {"...Complete", 0},
                                 {"Loading World Objects", 20},
                                 {"...0 Objects Loaded", 20},
                                 {"Creating Landscape Geometry", 40},
                                 {"... Geometry created successfully", 40},
                                 {"Loading Landscape Textures", 60},
                                 {"...Complete", 60},
                                 {"Loading Sky Textures", 80},
                                 {"...Done", 80}};
    const auto& lines = world_->engine->screenLines;
    // Fatal, because the loop below indexes `expected` by the number of lines recorded.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
        EXPECT_EQ(lines[i].master, expected[i].master) << expected[i].text;
    }
    // The last stage adds nothing when it ends, so the master value stays at 80 after a complete
    // load.
    EXPECT_EQ(world_->engine->MasterPercentage(), 80.0f);
    // The wait hook records the requested milliseconds instead of sleeping, so the two pauses of
    // half a second cost the test no time.
    EXPECT_EQ(world_->waits, (std::vector<int32_t>{500, 500}));
}

TEST_F(WorldLoadingTest, LogLinesComeInOrder) {
    const auto log = world_->LogFileLines();
    // Lines up to and including this one are not compared. Everything after it must match exactly,
    // down to the end of the log.
    const auto start = std::find(log.begin(), log.end(), "Loaded Basic Textures");
    ASSERT_NE(start, log.end());
    std::vector<std::string> expected = {"Starting Landscape Texture Loading.."};
    // Columns form the outer loop, so the expected order is 00-00, 00-01 up to 00-15, then 01-00.
    // The log must follow it although tiles are prepared on other threads.
    for (int column = 0; column < 16; ++column)
        for (int row = 0; row < 16; ++row) {
            char name[32];
            std::snprintf(name, sizeof name, "TextureMap%02d-%02d.bmp", column, row);
            const auto size = std::filesystem::file_size(world_->folder.path() / "tex" / "hills" / name);
            // nearbyint rounds halves to the even number in the default rounding mode, so 2560
            // bytes, or 2.5 kb, would be written as 2 and not 3.
            const auto kb = static_cast<int>(std::nearbyint(static_cast<double>(size) / 1024.0));
            expected.push_back("LoadTexture() Succeeded in loading: " + std::string(name) + "  (" + std::to_string(kb) +
                               "kb)");
        }
    // The memory figures are compared as text, rounding included, so a change to any of them in
    // the log has to be repeated here.
    for (const char* line :
         {"Landscape Texture Loading Complete", "Setting Up Sky Textures", "Sky Textures loaded successfully",
          "Sky Vertices Generated Successfully", "Memory Allocated to Landscape tiles: 31.35mb",
          "Memory Allocated to Oceanscape tiles: 8.99mb", "Memory Allocated to Height Map data: 0.95mb",
          "Memory allocated for Normal vector data: 2.86mb",
          "CGraphics::InitialiseGraphicsEngine processed with no errors"})
        expected.push_back(line);
    // Comparing whole vectors also catches extra, repeated or swapped lines, which searching for
    // single lines would miss.
    EXPECT_EQ(std::vector<std::string>(start + 1, log.end()), expected);
}

TEST_F(WorldLoadingTest, TilesAreLoadedAtTheirSizeAndTheProgressEndsAt100) {
    const clsGraphics& engine = *world_->engine;
    // Without DXT1 support the tiles must fall back to X8R8G8B8, so the expected format depends on
    // the device running the test.
    const int32_t format = engine.Caps().compressedDxt1 ? SurfaceFormat::DXT1 : SurfaceFormat::X8R8G8B8;
    for (const auto& column : engine.LandscapeTextures())
        for (const TexturePtr& tile : column) {
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->Width(), 128);
            EXPECT_EQ(tile->Height(), 128);
            EXPECT_EQ(tile->Format(), format);
        }
    // 256 tile steps after the geometry's, each count / 256 × 100, the last exactly 100; then the sky's four.
    const auto& progress = world_->engine->progress;
    // 256 tile steps and 4 sky steps make 260. Earlier stages report progress too, so this is a
    // lower bound and the steps are counted back from the end.
    ASSERT_GE(progress.size(), 260u);
    const std::vector<float> sky(progress.end() - 4, progress.end());
    EXPECT_EQ(sky, (std::vector<float>{25, 50, 75, 100}));
    // k = 1 reads the entry 260 places before the end and k = 256 the one just before the sky's
    // four. The expected values, such as 0.390625 for k = 1 and 25 for k = 64, are exact in a
    // float, so they can be compared for equality.
    for (int k = 1; k <= 256; ++k)
        EXPECT_EQ(progress[progress.size() - 4 - 256 + static_cast<size_t>(k - 1)],
                  static_cast<float>(k * 100.0 / 256));
}

TEST_F(WorldLoadingTest, SkyBandAndWorldStateAfterLoading) {
    const clsGraphics& engine = *world_->engine;
    for (int q = 0; q < 6; ++q) {
        // The vertices lie in one flat array, four to a quad, so quad q begins at index 4q.
        const TLVertex* quad = engine.SkyVerts().data() + 4 * q;
        // Quad 0 runs from x = -628 to 0, quad 1 from 0 to 628 and quad 5 from 2512 to 3140. The
        // right edge of one equals the left edge of the next, leaving no gap in the band.
        EXPECT_EQ(quad[0].x, (2 * q - 2) * 314.0f) << q;
        EXPECT_EQ(quad[1].x, 2 * q * 314.0f) << q;
        EXPECT_EQ(quad[2].y, 211.0f);
        EXPECT_EQ(quad[0].z, 1.0f);
        EXPECT_EQ(quad[3].colour, 0x00FFFFFFu);
    }
    for (const TexturePtr& sky : engine.SkyTextures()) EXPECT_NE(sky, nullptr);
    // The test's clock stands still unless `tick` is changed, so the recorded start equals it
    // exactly.
    EXPECT_EQ(engine.WaterPhaseStart(), world_->tick);
    EXPECT_FALSE(engine.WaterRising());
    EXPECT_EQ(engine.World().TerrainCells.size(), 499u * 499u);
    // The fog colour of the package (0, 200, 200) is the device's.
    EXPECT_EQ(engine.D3DDevice->GetRenderStates().fogColour, 0x0000C8C8u);
}

TEST_F(WorldLoadingTest, CameraStepsForwardAndItsViewReachesTheDevice) {
    // Start (50, 5, 50) heading 90; one step of 1.5; the eye 4 behind; both 1 above the plain at 5.
    const CameraPose& state = world_->engine->Camera();
    EXPECT_EQ(state.CamAng, 90.0f);
    // At heading 90 the step runs along z, and the x part may keep a tiny rounding remainder from
    // the trigonometry. That is why x gets a tolerance while z is compared exactly: 50 + 1.5 =
    // 51.5 for the target and 51.5 - 4 = 47.5 for the eye.
    EXPECT_NEAR(state.CamTarget.x, 50.0f, 1e-4f);
    EXPECT_EQ(state.CamTarget.z, 51.5f);
    EXPECT_EQ(state.CamTarget.y, 6.0f);
    EXPECT_NEAR(state.CamPos.x, 50.0f, 1e-4f);
    EXPECT_EQ(state.CamPos.z, 47.5f);
    EXPECT_EQ(state.CamPos.y, 6.0f);
    // The matrix is rebuilt from the camera's pose and must equal both the engine's copy and the
    // one set on the device. A camera moved without passing its view on would fail the second
    // check.
    const glm::mat4 view = MakeViewMatrix(state.CamPos, state.CamTarget);
    EXPECT_EQ(world_->engine->ViewTransform(), view);
    EXPECT_EQ(world_->engine->D3DDevice->GetTransform(TransformKind::View), view);
}

// One way of breaking a world and the traces it must leave. `change` edits the recipe before
// anything is written, and `spoil` damages the files on disk afterwards.
struct FailureCase {
    const char* name;
    std::function<void(testworld::WorldRecipe&)> change;
    std::function<void(const std::filesystem::path& programFolder)> spoil; // after writing
    const char* namedFile;                                                 // the failure line names it
    const char* errorText;                                                 // and tells what went wrong
    // Compared with the end of the screen output, so it shows the stage in which loading stopped:
    // its opening line is there and its completion line is not.
    std::vector<std::string> lastScreenLines;
};

class WorldLoadingFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(WorldLoadingFailureTest, FailsWithTheErrorLineNamingTheFile) {
    testworld::WorldRecipe recipe;
    // The name also becomes the folder of the tiles under "tex", which the garbled case relies on
    // when it builds its path.
    recipe.name = GetParam().name;
    GetParam().change(recipe);
    auto world = MakeWorldEngine(recipe, {}, QSize(160, 120));
    ASSERT_NE(world, nullptr);
    world->engine->quietScreen = true; // the good world's suite looks at the screen itself
    // Has to run after MakeWorldEngine, which writes the files, and before initialisation, which
    // reads them.
    GetParam().spoil(world->folder.path());
    EXPECT_FALSE(world->engine->InitialiseGraphicsEngine());
    const auto log = world->LogFileLines();
    ASSERT_FALSE(log.empty());
    const std::string prefix = "Error occured in CGraphics::InitialiseGraphicsEngine()";
    // rfind with position 0 can match only at the start of the line, so this is a test for the
    // prefix.
    EXPECT_EQ(log.back().rfind(prefix, 0), 0u) << log.back();
    EXPECT_NE(log.back().find(GetParam().namedFile), std::string::npos) << log.back();
    EXPECT_NE(log.back().find(GetParam().errorText), std::string::npos) << log.back();
    // The error number follows the prefix directly and ends at a comma, where stoi stops reading.
    const int number = std::stoi(log.back().substr(prefix.size()));
    EXPECT_NE(number, 0);
    // A missing file is named as such; the device's own codes keep the device's text.
    const std::string text =
        number == ErrorNumber::FileNotFound ? std::string("File not found") : DeviceResultText(number);
    // The text after the comma must belong to the number in the same line, which ties the two
    // together independently of the case's own errorText.
    EXPECT_NE(log.back().find("," + text), std::string::npos) << log.back();
    const auto& lines = world->engine->screenLines;
    // Fatal, because the subtraction below is unsigned and would wrap round if there were fewer
    // lines than expected.
    ASSERT_GE(lines.size(), GetParam().lastScreenLines.size());
    std::vector<std::string> tail;
    for (size_t i = lines.size() - GetParam().lastScreenLines.size(); i < lines.size(); ++i)
        tail.push_back(lines[i].text);
    EXPECT_EQ(tail, GetParam().lastScreenLines);
    // The success line must be absent from the whole log, not just from its end.
    EXPECT_EQ(std::find(log.begin(), log.end(), "CGraphics::InitialiseGraphicsEngine processed with no errors"),
              log.end());
}

INSTANTIATE_TEST_SUITE_P(
    Files, WorldLoadingFailureTest,
    ::testing::Values(FailureCase{"holes",
                                  [](testworld::WorldRecipe& s) { s.missingTile = std::make_pair(3, 4); },
                                  [](const std::filesystem::path&) {},
                                  "texturemap03-04.bmp",
                                  "File not found",
                                  {"Loading Landscape Textures"}},
                      FailureCase{"garbled",
                                  [](testworld::WorldRecipe&) {},
                                  [](const std::filesystem::path& folder) {
                                      // Truncating replaces the bitmap's contents but keeps the
                                      // file, so the loader finds it and fails on decoding. The
                                      // same tile removed altogether, in the case above, must give
                                      // "File not found" instead.
                                      std::ofstream(folder / "tex" / "garbled" / "texturemap03-04.bmp", std::ios::trunc)
                                          << "not a bitmap";
                                  },
                                  "texturemap03-04.bmp",
                                  "Invalid data",
                                  {"Loading Landscape Textures"}},
                      FailureCase{"nosky",
                                  [](testworld::WorldRecipe& s) { s.settings.SkyTextureNames[2] = "nosuch.bmp"; },
                                  [](const std::filesystem::path& folder) {
                                      // Makes sure no picture exists under the name the settings
                                      // ask for; remove does nothing if there is none. The sky
                                      // reports "Not found", which differs from the tiles' "File
                                      // not found", and the search is case-sensitive.
                                      std::filesystem::remove(folder / "tex" / "nosuch.bmp");
                                  },
                                  "nosuch.bmp",
                                  "Not found",
                                  {"Loading Sky Textures"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(WorldLoadingPackageTest, AMissingPackageFailsWithNumberZero) {
    testworld::WorldRecipe recipe;
    recipe.name = "absent";
    auto world = MakeWorldEngine(recipe, {}, QSize(160, 120));
    ASSERT_NE(world, nullptr);
    // The package was written by MakeWorldEngine, so it is deleted between that call and the
    // initialisation.
    std::filesystem::remove(testworld::PackagePath(world->folder.path(), recipe));
    EXPECT_FALSE(world->engine->InitialiseGraphicsEngine());
    const auto log = world->LogFileLines();
    ASSERT_GE(log.size(), 2u);
    // The package loader logs its own error first, and the engine then adds a closing line with
    // number 0. Unlike the failures above, the cause is therefore in the last line but one.
    EXPECT_EQ(log[log.size() - 2].rfind("Error occured in CGraphics::LoadHeightMapDataEx() ", 0), 0u);
    EXPECT_EQ(log.back(), "Error occured in CGraphics::InitialiseGraphicsEngine()0,No error");
}

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
namespace {

// Another caller (the editor's 3D view) fills the world from a package in memory and runs the
// steps it needs on an engine whose device set-up alone ran.
TEST(WorldLoadingStepsTest, AWorldFromMemoryRunsThroughTheStepsAndDraws) {
    testworld::WorldRecipe recipe;
    recipe.name = "memory";
    // The hook is cleared before initialisation, so InitialiseGraphicsEngine sets up the device
    // and loads no world. The test can then call each step itself.
    auto world = MakeWorldEngine(
        recipe, [](clsGraphics& e) { e.Hooks().WorldLoadingSequence = nullptr; }, QSize(320, 240));
    ASSERT_NE(world, nullptr);
    clsGraphics& engine = *world->engine;
    ASSERT_TRUE(engine.InitialiseGraphicsEngine());
    auto package = ReadPackageFile(testworld::PackagePath(world->folder.path(), recipe));
    ASSERT_TRUE(package.ok());
    package->settings.WaterLevel = 30; // 6 units: water over the whole plain at 5
    // The package is moved into the engine and must not be used afterwards, so the water level is
    // changed before this call.
    engine.LoadLandscapeFromMemory(std::move(*package));
    EXPECT_EQ(engine.World().HeightMap.size(), static_cast<size_t>(kCellCount));
    // The stored level of 30 becomes 6 world units, a division by 5.
    EXPECT_EQ(world->engine->World().WaterLevel, 6.0f);
    engine.LoadMapTexture();
    engine.ApplyFogColour();
    // Needs the heights and water level from the package, so it comes after
    // LoadLandscapeFromMemory and before rendering.
    ASSERT_TRUE(engine.CreateTerrainGeometry());
    engine.LoadLandscapeTiles(world->folder.path() / "tex" / "memory");
    engine.LoadSkyTextures();
    engine.GenerateSkyVertices();
    engine.StepCameraIntoWorld();
    engine.StartWaterPhase();
    engine.Render();
    // With the water at 6 and the plain at 5, a frame must draw both land and water.
    EXPECT_GT(engine.LastFrame().cellsDrawn, 0);
    EXPECT_GT(engine.LastFrame().waterDrawn, 0);
    // The screen lines of the steps, without those of the file loader.
    std::vector<std::string> texts;
    for (const auto& line : world->engine->screenLines) texts.push_back(line.text);
    // There are no lines about world objects, since that step is not run here.
    EXPECT_EQ(texts, (std::vector<std::string>{"Generating Map Texture", "...Complete", "Creating Landscape Geometry",
                                               "... Geometry created successfully", "Loading Landscape Textures",
                                               "...Complete", "Loading Sky Textures", "...Done"}));
}

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
namespace {

// Tiles are prepared ahead on other threads; each is still made into its texture, stored in its
// own slot and followed by its own progress step before the next one is made.
TEST(WorldLoadingStepsTest, TilesAreMadeInOrderEachBeforeItsProgressStep) {
    testworld::WorldRecipe recipe;
    recipe.name = "ordered";
    // Red encodes the column and green the row, in steps of 16 from 8 to 248. Each of the 256
    // tiles gets its own colour, so a tile made out of turn can be recognised.
    recipe.tileColour = [](int column, int row, int, int) { return qRgb(column * 16 + 8, row * 16 + 8, 100); };
    auto world = MakeWorldEngine(
        recipe, [](clsGraphics& e) { e.Hooks().WorldLoadingSequence = nullptr; }, QSize(160, 120));
    ASSERT_NE(world, nullptr);
    world->engine->quietScreen = true;
    // The recorder goes in after the device set-up and before the tiles, so its lists hold the
    // tile textures and nothing from initialisation.
    ASSERT_TRUE(testing::InitialiseWithRecorder(*world));
    clsGraphics& engine = *world->engine;
    engine.LoadLandscapeTiles(engine.LandscapeTileFolder());

    const testing::RecordingDevice& recorder = *world->recorder;
    ASSERT_EQ(recorder.createdTextures.size(), 256u);
    ASSERT_EQ(world->engine->texturesAtProgress.size(), 256u);
    for (int column = 0; column < 16; ++column)
        for (int row = 0; row < 16; ++row) {
            // The position in loading order: column 3, row 4 gives 3 × 16 + 4 = 52.
            const size_t k = static_cast<size_t>(column * 16 + row);
            EXPECT_EQ(recorder.createdTopLeft[k], qRgb(column * 16 + 8, row * 16 + 8, 100)) << column << "," << row;
            EXPECT_EQ(engine.LandscapeTextures()[static_cast<size_t>(column)][static_cast<size_t>(row)],
                      recorder.createdTextures[k]);
            // When step k is reported, exactly k + 1 textures exist. A smaller count would mean
            // progress ran ahead of its tile, a larger one that the next tile was made too early.
            EXPECT_EQ(world->engine->texturesAtProgress[k], k + 1);
            // Indexed from the start, unlike in the full load, because no earlier stage has
            // reported progress here.
            EXPECT_EQ(world->engine->progress[k], static_cast<float>((k + 1) * 100.0 / 256));
        }
}

} // namespace
} // namespace orvalis::viewer

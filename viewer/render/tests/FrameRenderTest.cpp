// Pixel tests of whole frames on one generated world: a plain at 6 units with a lake (bottom at 2,
// water at 4) under grey tiles, one solid colour per other tile and per sky texture.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include <QTransform>

#include "WorldEngineSupport.h"
#include "viewer/render/CObject.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/testworld/BundledMeshes.h"
#include "viewer/world/AssetNames.h"
#include "viewer/world/Camera.h"
#include "viewer/world/meshimport/MeshParserPath.h"

namespace orvalis::viewer {
namespace {

using testing::MakeWorldEngine;
using testing::WorldEngine;

constexpr int W = 640, H = 480;
constexpr QRgb kLakeTile = qRgb(128, 128, 128);
constexpr QRgb kFogColour = qRgb(0, 200, 200);

// Half-open ranges, so the lake is x 192 to 319 and z 96 to 223. With 32 grid points to a tile
// that is columns 6 to 9 and rows 3 to 6, the same tiles FrameWorld paints grey.
bool InLake(int x, int z) { return x >= 192 && x < 320 && z >= 96 && z < 224; }

testworld::WorldRecipe FrameWorld() {
    testworld::WorldRecipe recipe;
    recipe.name = "frames";
    // Recipe heights are in tenths of a unit: 20 is the lake bottom at 2 and 60 the plain at 6.
    recipe.height = [](int x, int z) { return InLake(x, z) ? 20.0f : 60.0f; };
    recipe.tileColour = [](int column, int row, int, int) {
        return column >= 6 && column <= 9 && row >= 3 && row <= 6 ? kLakeTile : testworld::SolidTileColour(column, row);
    };
    return recipe;
}

// The largest difference in one channel, not a sum: (10, 20, 30) against (13, 20, 24) gives 6.
// Alpha is left out.
int Distance(QColor a, QRgb b) {
    return std::max({std::abs(a.red() - qRed(b)), std::abs(a.green() - qGreen(b)), std::abs(a.blue() - qBlue(b))});
}

// How far a pixel is from the nearest tile colour.
int DistanceToTiles(QColor c) {
    int best = 255;
    for (int column = 0; column < 16; ++column)
        for (int row = 0; row < 16; ++row) best = std::min(best, Distance(c, testworld::SolidTileColour(column, row)));
    return std::min(best, Distance(c, kLakeTile));
}

// Averages Distance over the pixels of a; b is read at the same coordinates and must be at least
// as large.
double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) sum += Distance(a.pixelColor(x, y), b.pixel(x, y));
    return sum / (a.width() * a.height());
}

int CountDifferent(const QImage& a, const QImage& b, int tolerance, QRect area = QRect(0, 0, W, H)) {
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, 479 and 639 for the whole
    // screen, hence the inclusive loops. A difference equal to the tolerance does not count.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += Distance(a.pixelColor(x, y), b.pixel(x, y)) > tolerance;
    return count;
}

// One world is loaded for the whole suite, and the tests share its engine. SetUp puts back the
// options, draw path, textures, projection and overlays that tests change, so a test that alters
// something else has to undo it itself.
class FrameRenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        world_ = MakeWorldEngine(FrameWorld(), [](clsGraphics& e) {
                     testing::ChangeOptions(e, [](EngineOptions& o) {
                         o.OPT_EnableFogging = true;
                         o.OPT_EnableSkyBox = true;
                         // SetUp does not touch this option, so blending stays on for the suite;
                         // the water test counts on it.
                         o.OPT_EnableTextureBlending = true;
                     });
                 }).release();
        ASSERT_NE(world_, nullptr);
        world_->engine->quietScreen = true;
        clsGraphics& engine = *world_->engine;
        // Keys pressed whenever loading lets events through, terrain or not.
        engine.Hooks().ProcessEventsHook = [&engine] {
            // Counts the calls that come before the terrain is there, so that a test can tell
            // whether this case came up at all.
            if (engine.World().TerrainCells.empty()) ++pressesBeforeTerrain_;
            static int presses = 0;
            const ViewerKey key = ++presses % 3 == 0 ? ViewerKey::Left : ViewerKey::Up;
            // Static, so that the value KeyDown hands back reaches the next press. KeyDown returns
            // the new state and leaves it to the caller to store it in the engine.
            static bool saved = false;
            const KeyTargets left = KeyDown(key, world_->maths(), engine.World(),
                                            KeyTargets{engine.Camera(), engine.Overlays(), engine.Switches(), saved});
            engine.SetCamera(left.camera);
            engine.SetSwitches(left.switches);
            saved = left.SavedClearing;
            if (left.view) engine.SetViewTransform(*left.view);
        };
        ASSERT_TRUE(testing::InitialiseWithRecorder(*world_)) << world_->LogFileLines().back();
        engine.Hooks().ProcessEventsHook = nullptr;
        // Kept so that SetUp can put them back after tests that replace the water texture, the map
        // or the projection.
        waterTexture_ = engine.TexWater;
        projection_ = engine.matProj;
        mapTexture_ = engine.TexMap;
    }
    static void TearDownTestSuite() {
        // These statics would otherwise hold textures past the deletion of the engine whose device
        // made them.
        waterTexture_.reset();
        mapTexture_.reset();
        delete world_;
        world_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(world_, nullptr);
        // The pointer can be set although initialising failed in the suite's set-up, so both are
        // checked before the engine is used.
        ASSERT_TRUE(world_->initialised);
        clsGraphics& e = engine();
        testing::ChangeOptions(e, [](EngineOptions& o) {
            o.OPT_EnableFogging = false;
            o.OPT_DrawDepth = 100;
            o.OPT_EnableSkyBox = true;
            o.OPT_EnableSpecularLighting = false;
            o.OPT_RenderWireFrame = false;
        });
        e.SetDrawPath(FrameDrawPath::Batched);
        e.TexWater = waterTexture_;
        e.TexMap = mapTexture_;
        e.matProj = projection_;
        e.SetOverlays({});
        world_->state.FPS = 0;
        // The status window at rest, slid away: frames then differ only by what a test changes.
        e.StatWinVerts = MakeScreenQuad(0.0f, -84.0f, 200.0f, 16.0f, 0.0f, 0x80FFFFFF);
    }

    static clsGraphics& engine() { return *world_->engine; }
    static ViewerState& state() { return world_->state; }
    static void ShowMap(bool on) { engine().SetOverlays({engine().Overlays().bShowStats, on}); }
    static void ShowStats(bool on) { engine().SetOverlays({on, engine().Overlays().bShowMap}); }
    // Two frames, so that states a frame leaves for the next (fog) follow the options too.
    QImage Frame() {
        world_->RenderFrames(2);
        return world_->Presented();
    }

    static WorldEngine* world_;
    static int pressesBeforeTerrain_;
    static TexturePtr waterTexture_, mapTexture_;
    static glm::mat4 projection_;
};
WorldEngine* FrameRenderTest::world_ = nullptr;
int FrameRenderTest::pressesBeforeTerrain_ = 0;
TexturePtr FrameRenderTest::waterTexture_, FrameRenderTest::mapTexture_;
glm::mat4 FrameRenderTest::projection_{1.0f};

TEST_F(FrameRenderTest, KeysPressedWhileLoadingDidNoHarm) {
    // Without a press before the terrain existed, the checks below would say nothing about that
    // case.
    EXPECT_GT(pressesBeforeTerrain_, 0);
    const CameraPose& s = engine().Camera();
    EXPECT_TRUE(std::isfinite(s.CamTarget.y));
    EXPECT_GE(s.CamTarget.x, 0.0f);
    EXPECT_LE(s.CamTarget.x, 491.5f);
}

// Looking along +z from (60, 60): the plain fills the lower part, the sky the upper part. At
// heading 90 the band's quad 3 (texture 2) ends at x 320 where quad 4 (texture 3) begins.
TEST_F(FrameRenderTest, TerrainWhereExpectedAndSkyOnlyWhereTerrainLeftTheFarDepth) {
    world_->PlaceCamera(60, 60, 90);
    const QImage image = Frame();
    for (int x : {160, 480}) {
        const QRgb sky = testworld::SkyColour(x < 320 ? 2 : 3);
        int firstTerrain = -1;
        // Walks down to the first pixel more than 40 from the sky colour; if there is none,
        // firstTerrain stays -1 and the next check stops the test. The picture must be sky above
        // that row and tile colours from it down, so one stray pixel on either side fails.
        for (int y = 120; y < H && firstTerrain < 0; ++y)
            if (Distance(image.pixelColor(x, y), sky) > 40) firstTerrain = y;
        ASSERT_GT(firstTerrain, 100) << x;
        ASSERT_LT(firstTerrain, 300) << x;
        for (int y = 20; y < firstTerrain; ++y) ASSERT_LE(Distance(image.pixelColor(x, y), sky), 6) << x << "," << y;
        for (int y = firstTerrain; y < H; ++y) ASSERT_LE(DistanceToTiles(image.pixelColor(x, y)), 8) << x << "," << y;
    }
    testing::ChangeOptions(engine(), [&](EngineOptions& o) { o.OPT_EnableSkyBox = false; });
    const QImage noSky = Frame();
    testing::ExpectColourNear(noSky.pixelColor(160, 100), 0, 0, 0);
    EXPECT_EQ(noSky.pixel(160, 470), image.pixel(160, 470));
}

TEST_F(FrameRenderTest, HeadingZeroShowsTextureThreeThenZeroLikeHeading360) {
    world_->PlaceCamera(60, 200, 0);
    const QImage at0 = Frame();
    world_->PlaceCamera(60, 200, 360);
    const QImage at360 = Frame();
    // The seam at x 320 now lies between texture 3 on the left and texture 0 on the right, where
    // the band of four starts over.
    EXPECT_LE(Distance(at0.pixelColor(160, 60), testworld::SkyColour(3)), 6);
    EXPECT_LE(Distance(at0.pixelColor(480, 60), testworld::SkyColour(0)), 6);
    EXPECT_EQ(CountDifferent(at0, at360, 2), 0);
}

TEST_F(FrameRenderTest, FogReachesTheFogColourAtTheFarEnd) {
    testing::ChangeOptions(engine(), [&](EngineOptions& o) { o.OPT_EnableFogging = true; });
    world_->PlaceCamera(60, 60, 90);
    const QImage image = Frame();
    const int x = 160;
    const QRgb sky = testworld::SkyColour(2);
    int firstTerrain = -1;
    // The topmost terrain row is the farthest ground in this column, so that is where fog must
    // have taken over. The row 5 above the bottom edge is near the camera and must show a tile's
    // own colour.
    for (int y = 120; y < H && firstTerrain < 0; ++y)
        if (Distance(image.pixelColor(x, y), sky) > 40) firstTerrain = y;
    ASSERT_GT(firstTerrain, 0);
    EXPECT_LE(Distance(image.pixelColor(x, firstTerrain), kFogColour), 4) << firstTerrain;
    EXPECT_LE(Distance(image.pixelColor(x, 20), sky), 6);      // the sky is not fogged
    EXPECT_LE(DistanceToTiles(image.pixelColor(x, H - 5)), 8); // near ground has no fog
    EXPECT_GT(Distance(image.pixelColor(x, H - 5), kFogColour), 40);
}

// The water colour (60, 30, 120) lit by ambient 200/255 and 0.9 × n·l, alpha 128/255 (texture
// blending), over the grey lake bottom: result = src × srcAlpha + dest × src.
TEST_F(FrameRenderTest, WaterIsBlendedOverTheLakeWithItsColourAndAlpha) {
    // A white texture leaves the water's own colour unchanged, so the expected values need nothing
    // but lighting and blending.
    QImage white(8, 8, QImage::Format_ARGB32);
    white.fill(Qt::white);
    auto texture = engine().D3DDevice->CreateTexture(TextureImage{white, SurfaceFormat::X8R8G8B8});
    ASSERT_TRUE(texture.ok());
    engine().TexWater = *texture;
    world_->PlaceCamera(256, 150, 90);
    const QImage image = Frame();
    const double lighting = 200.0 / 255.0 + 0.9 * 0.9284767;
    const double alpha = 128.0 / 255.0, bottom = 128.0 / 255.0;
    // For red, 60 / 255 × 1.62 = 0.381; times alpha plus bottom (1.004) that is 0.383, or 98 of
    // 255. Red, green and blue come to 98, 49 and 195. The two minimums stand for the clamp at
    // full brightness, which these colours do not reach.
    auto expected = [&](int channel) {
        const double lit = std::min(1.0, channel / 255.0 * lighting);
        return static_cast<int>(std::lround(std::min(1.0, lit * alpha + bottom * lit) * 255));
    };
    const QColor centre = image.pixelColor(W / 2, H / 2);
    testing::ExpectColourNear(centre, expected(60), expected(30), expected(120), 4);
    EXPECT_GT(engine().LastFrame().waterDrawn, 0);
}

TEST_F(FrameRenderTest, CompassTurnsWithTheHeading) {
    testing::ChangeOptions(
        engine(), [&](EngineOptions& o) { o.OPT_EnableSkyBox = false; }); // a black background above the horizon
    const QRect compass(W - 64, 0, 64, 64);
    world_->PlaceCamera(60, 60, 90);
    const QImage at90 = Frame().copy(compass);
    world_->PlaceCamera(60, 60, 180);
    const QImage at180 = Frame().copy(compass);
    // 90° more heading turns the picture a quarter turn anticlockwise on the screen.
    const QImage turned = at90.transformed(QTransform().rotate(-90));
    // The rotated image and the drawn compass need not match exactly, so a mean below 6 is let
    // through. The unturned picture must differ far more: if the first mean is 4, by more than 3 ×
    // 4 + 5 = 17. That rules out a compass that does not move.
    const double same = MeanDifference(at180, turned);
    EXPECT_LT(same, 6.0);
    EXPECT_GT(MeanDifference(at180, at90), 3 * same + 5);
}

// The map (heights as grey, 1 texel per pixel) blends as map × 0x40/255 + dest × map, only while M is held.
TEST_F(FrameRenderTest, MapAndConeOnlyWhileMIsHeld) {
    world_->PlaceCamera(60, 60, 90);
    const QImage before = Frame();
    ShowMap(true);
    const QImage held = Frame();
    ShowMap(false);
    const QImage after = Frame();
    const QRect map(0, H - 128, 128, 128);
    EXPECT_EQ(CountDifferent(before, after, 0), 0);
    EXPECT_GT(CountDifferent(before, held, 8, map), 128 * 128 / 2);
    // The map is the bottom left 128 × 128 pixels. This area to the right of it and the next one
    // above it cover the rest of the screen, where nothing may change.
    EXPECT_EQ(CountDifferent(before, held, 0, QRect(128, 0, W - 128, H)), 0);
    EXPECT_EQ(CountDifferent(before, held, 0, QRect(0, 0, 128, H - 128)), 0);

    struct Probe {
        int x, y;   // screen pixel; map texel (x, y − 352) shows grid point (4x, 4(y − 352))
        int r5, g6; // the grey of that height in 5-6-5
    };
    // Grey 60 becomes 60 × 31 / 255 = 7.3 and 60 × 63 / 255 = 14.8, cut to 7 and 14; the lake's 20
    // gives 2 and 4. Screen pixel (64, 392) is map texel (64, 40), so grid point (256, 160) in the
    // middle of the lake.
    for (const Probe p : {Probe{100, 452, 7, 14}, Probe{64, 392, 2, 4}}) { // height 60, then the lake's 20
        const double grey[3] = {p.r5 / 31.0, p.g6 / 63.0, p.r5 / 31.0};
        const QColor dest = before.pixelColor(p.x, p.y), shown = held.pixelColor(p.x, p.y);
        const int destChannels[3] = {dest.red(), dest.green(), dest.blue()};
        const int shownChannels[3] = {shown.red(), shown.green(), shown.blue()};
        for (int c = 0; c < 3; ++c) {
            // The blend written out, with 0x40 = 64. Over a red of 128 the plain's grey of 7 / 31
            // gives 0.057 + 0.113 = 0.170, or about 43.
            const double value = grey[c] * (64.0 / 255.0) + destChannels[c] / 255.0 * grey[c];
            EXPECT_NEAR(shownChannels[c], value * 255, 3) << p.x << "," << p.y << " channel " << c;
        }
    }
    // The cone from the eye (60, 56) over 100 units adds its yellow-to-blue colour at a quarter scale.
    const QColor inCone = held.pixelColor(15, H - 128 + 30), plainMap = held.pixelColor(40, H - 128 + 30);
    // Texel (15, 30) is grid point (60, 120), 64 units straight ahead of the eye and so inside the
    // cone. Texel (40, 30) is (160, 120), well to the side, and shows the map alone.
    EXPECT_GT(inCone.red(), plainMap.red() + 100);
    EXPECT_GT(inCone.green(), plainMap.green() + 100);
    EXPECT_GT(inCone.blue(), plainMap.blue() + 40);
}

TEST_F(FrameRenderTest, StatusWindowSlidesAwayAndBackIn21Frames) {
    world_->PlaceCamera(60, 60, 90);
    ShowStats(false);
    world_->RenderFrames(30);
    EXPECT_EQ(engine().StatWinVerts[0].y, -84.0f);
    EXPECT_EQ(engine().StatWinVerts[3].y, 16.0f);
    const QImage hidden = world_->Presented();
    ShowStats(true);
    // The window moves 4 units a frame: from -84, 20 frames bring it to -4 and the 21st to 0,
    // where it stops.
    world_->RenderFrames(20);
    EXPECT_EQ(engine().StatWinVerts[0].y, -4.0f);
    world_->RenderFrames(1);
    EXPECT_EQ(engine().StatWinVerts[0].y, 0.0f);
    world_->RenderFrames(3);
    EXPECT_EQ(engine().StatWinVerts[0].y, 0.0f);
    const QImage shown = world_->Presented();
    ShowStats(false);
    // At rest the window still reaches down to y 16, so the comparison starts at 30, below that.
    // The check after it leaves out the window's 200 columns and the compass's 64.
    EXPECT_GT(CountDifferent(hidden, shown, 8, QRect(0, 30, 200, 60)), 200 * 60 / 2);
    EXPECT_EQ(CountDifferent(hidden, shown, 0, QRect(200, 0, W - 200 - 64, H)), 0);
}

// A projection that puts every point at the screen's centre: every tested cell and tile passes, so
// the counts are those of the cone the configured draw depth makes.
TEST_F(FrameRenderTest, CulledShowsZeroWhenEveryTestedCellIsDrawn) {
    struct Depth {
        int32_t drawDepth, cells, water;
        const char* tiles;
    };
    // Cone 67°..113° over 100: x 21..99 and z 56..148, water 10..50 and 28..74, all widened by 3;
    // over 40: x 44..76 and z 56..93, water 22..38 and 28..46.
    for (const Depth d : {Depth{100, 85 * 99, 47 * 53, "Tiles: 10906 (43624 vertices)"},
                          Depth{40, 39 * 44, 23 * 25, "Tiles: 2291 (9164 vertices)"}}) {
        // Widening by 3 on both sides turns x 21..99, which is 79 cells, into 85, and z 56..148
        // from 93 into 99. With the water's 47 × 53 that makes 8415 + 2491 = 10906 quads of four
        // vertices.
        testing::ChangeOptions(engine(), [&](EngineOptions& o) { o.OPT_DrawDepth = d.drawDepth; });
        world_->PlaceCamera(60, 60, 90); // eye (60, 56)
        // glm stores columns, so this sets the z and w a point gets whatever its position: a
        // vertex lands at (0, 0, 0.5, 1), inside the view volume.
        glm::mat4 centre(0.0f);
        centre[3][2] = 0.5f;
        centre[3][3] = 1.0f;
        engine().matProj = centre;
        world_->recorder->Forget();
        engine().Render();
        EXPECT_EQ(engine().LastFrame().cellsDrawn, d.cells) << d.drawDepth;
        EXPECT_EQ(engine().LastFrame().waterDrawn, d.water) << d.drawDepth;
        const auto& texts = world_->recorder->texts;
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Culled: 00.0%"), texts.end()) << d.drawDepth;
        EXPECT_NE(std::find(texts.begin(), texts.end(), d.tiles), texts.end()) << d.drawDepth;
    }
}

TEST_F(FrameRenderTest, StatisticsLinesWithoutObjectsHaveNoObjectsLine) {
    world_->PlaceCamera(60, 60, 90);
    state().FPS = 185;
    world_->recorder->Forget();
    engine().Render();
    const FrameCounters& f = engine().LastFrame();
    const int drawn = f.cellsDrawn + f.waterDrawn;
    ASSERT_GT(drawn, 0);
    char culled[32];
    // 10906 is the number of quads the cone takes in at the draw depth of 100 that SetUp sets, so
    // 5453 drawn would read 50.0%. The format pads to four characters with zeros: 7.5 becomes
    // 07.5.
    std::snprintf(culled, sizeof culled, "Culled: %04.1f%%", 100.0 - drawn / 10906.0 * 100.0);
    EXPECT_EQ(
        world_->recorder->texts,
        (std::vector<std::string>{
            "FPS: 185", "Tiles: " + std::to_string(drawn) + " (" + std::to_string(4 * drawn) + " vertices)", culled}));
    EXPECT_EQ(f.objectsDrawn + f.objectsCulled, 0);
}

TEST_F(FrameRenderTest, BatchedAndPerCallGiveTheSamePicture) {
    testing::ChangeOptions(engine(), [&](EngineOptions& o) {
        o.OPT_EnableFogging = true;
        o.OPT_EnableSpecularLighting = true;
    });
    ShowMap(true);
    for (const auto& [x, z, heading] : {std::tuple{256.0f, 150.0f, 90.0f}, std::tuple{120.0f, 120.0f, 45.0f}}) {
        world_->PlaceCamera(x, z, heading);
        engine().SetDrawPath(FrameDrawPath::PerCall);
        const QImage perCall = Frame();
        const FrameCounters perCallCounts = engine().LastFrame();
        engine().SetDrawPath(FrameDrawPath::Batched);
        const QImage batched = Frame();
        const FrameCounters batchedCounts = engine().LastFrame();
        // Up to 20 of the 307200 pixels may differ by more than 2, which leaves room for the two
        // paths to round differently.
        EXPECT_LE(CountDifferent(perCall, batched, 2), 20) << heading;
        EXPECT_EQ(perCallCounts.cellsDrawn, batchedCounts.cellsDrawn);
        EXPECT_EQ(perCallCounts.waterDrawn, batchedCounts.waterDrawn);
        // Drawing call by call needs at least one call per cell and water tile, while batching
        // must stay within 40 for the whole frame. Both send two triangles per quad; the allowance
        // of 40 is for what else the frame draws, such as the sky and the map.
        EXPECT_GE(perCallCounts.drawCalls, static_cast<uint32_t>(perCallCounts.cellsDrawn + perCallCounts.waterDrawn));
        EXPECT_LE(batchedCounts.drawCalls, 40u);
        const auto quads = static_cast<uint32_t>(batchedCounts.cellsDrawn + batchedCounts.waterDrawn);
        EXPECT_GE(batchedCounts.triangles, 2 * quads);
        EXPECT_LE(batchedCounts.triangles, 2 * quads + 40);
        EXPECT_EQ(perCallCounts.triangles, batchedCounts.triangles);
    }
}

TEST_F(FrameRenderTest, EveryFrameDrawsWithTheCamerasCurrentView) {
    world_->PlaceCamera(60, 60, 90);
    const QImage before = Frame();
    bool saved = false;
    // What the window's key handler does: the view the keys leave goes to the engine.
    for (int n = 0; n < 10; ++n) {
        // Ten presses from heading 90 end at 110, so a press turns 2°. The camera is read back
        // from the engine for the next press; a stale pose would repeat the first turn.
        const KeyTargets left = KeyDown(ViewerKey::Left, world_->maths(), engine().World(),
                                        KeyTargets{engine().Camera(), engine().Overlays(), engine().Switches(), saved});
        engine().SetCamera(left.camera);
        engine().SetSwitches(left.switches);
        saved = left.SavedClearing;
        if (left.view) engine().SetViewTransform(*left.view);
    }
    EXPECT_EQ(engine().Camera().CamAng, 110.0f);
    // A single Render, not Frame with its two, so a view that took effect one frame late would be
    // noticed.
    engine().Render();
    EXPECT_EQ(engine().D3DDevice->GetTransform(TransformKind::View),
              MakeViewMatrix(engine().Camera().CamPos, engine().Camera().CamTarget));
    EXPECT_GT(CountDifferent(before, world_->Presented(), 8), W * H / 10);
}

TEST_F(FrameRenderTest, FieldEdgesCornersAndAMissingMapDrawWithoutFault) {
    ShowMap(true);
    // The map is switched on but has no texture, a case Render must get through; SetUp puts the
    // texture back for the next test.
    engine().TexMap = nullptr;
    struct Spot {
        float x, z, heading;
    };
    for (const Spot s : {Spot{10, 10, 225}, Spot{490, 490, 45}, Spot{490, 10, 315}, Spot{10, 490, 135},
                         Spot{250, 490, 90}, Spot{10, 250, 180}}) {
        // Heading 0 looks along +x and 90 along +z, so these spots face out of the field: from
        // (10, 10), heading 225 points to lower x and z. Much of the cone then lies beyond the
        // edge.
        world_->PlaceCamera(s.x, s.z, s.heading);
        EXPECT_NO_THROW(engine().Render()) << s.x << "," << s.z;
    }
    // The camera's own clamp lets the target reach 0, the eye then lies outside the field.
    engine().SetCamera({.CamTarget = {0, 8, 0}, .CamPos = {-4, 9, 0}, .CamAng = 0});
    // The eye at x -4 stands before the first grid column. How many cells are drawn is left open;
    // zero would do.
    engine().UpdateCamera();
    EXPECT_NO_THROW(engine().Render());
    EXPECT_GE(engine().LastFrame().cellsDrawn, 0);
}

TEST(FrameRenderWithoutDeviceTest, RenderRaisesToTheCaller) {
    ViewerState state;
    // The engine is built but not initialised, so it has no device to draw on; Render must throw
    // and not return quietly.
    clsGraphics engine(state, std::filesystem::temp_directory_path(), RenderTarget{nullptr, QSize(64, 64)});
    EXPECT_THROW(engine.Render(), RuntimeError);
}

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
namespace {

// A box of 20 mesh units (0.9 world units at scale 1), untextured.
constexpr const char* kBoxFile = R"(xof 0303txt 0032
Material Grey {
 0.500000;0.500000;0.500000;1.000000;;
 1.000000;
 0.000000;0.000000;0.000000;;
 0.000000;0.000000;0.000000;;
}
Mesh Box {
 8;
 -10.0;0.0;-10.0;, 10.0;0.0;-10.0;, 10.0;20.0;-10.0;, -10.0;20.0;-10.0;,
 -10.0;0.0;10.0;, 10.0;0.0;10.0;, 10.0;20.0;10.0;, -10.0;20.0;10.0;;
 12;
 3;0,3,2;, 3;0,2,1;, 3;4,5,6;, 3;4,6,7;, 3;0,4,7;, 3;0,7,3;,
 3;1,2,6;, 3;1,6,5;, 3;0,1,5;, 3;0,5,4;, 3;3,7,6;, 3;3,6,2;;
 MeshMaterialList {
  1;
  12;
  0,0,0,0,0,0,0,0,0,0,0,0;
  {Grey}
 }
}
)";

TEST(FrameObjectsTest, ObjectsLineCountsDrawnAndCulledObjects) {
    SetMeshParserPath(std::filesystem::path(ORVALIS_DIST_DIR) / kMeshParserName);
    testworld::WorldRecipe recipe;
    recipe.name = "objects";
    recipe.objects = {ObjectEntry{60.0f, 60.0f, 80.0f, 1.0f, "box.x"}}; // at (60, 6, 80)
    auto world = MakeWorldEngine(recipe);
    ASSERT_NE(world, nullptr);
    // The mesh has to lie in obj before the engine is initialised, since that is when the world's
    // objects are loaded.
    std::filesystem::create_directories(world->folder.path() / "obj");
    std::ofstream(world->folder.path() / "obj" / "box.x", std::ios::binary) << kBoxFile;
    world->engine->quietScreen = true;
    ASSERT_TRUE(testing::InitialiseWithRecorder(*world)) << world->LogFileLines().back();
    clsGraphics& engine = *world->engine;

    struct View {
        float heading;
        int drawn, culled;
        const char* line;
    };
    // Ahead of the eye at (60, 56); then behind the eye at (60, 64), 16 units away.
    for (const View v : {View{90, 1, 0, "Objects: 1 (100.00%)"}, View{270, 0, 1, "Objects: 0 (0.00%)"}}) {
        // PlaceCamera sets the target and the eye stands 4 units behind it, so turning from 90 to
        // 270 moves the eye from z 56 to 64 and leaves the box at z 80 behind it.
        world->PlaceCamera(60, 60, v.heading);
        world->recorder->Forget();
        engine.Render();
        EXPECT_EQ(engine.LastFrame().objectsDrawn, v.drawn) << v.heading;
        EXPECT_EQ(engine.LastFrame().objectsCulled, v.culled) << v.heading;
        const auto& texts = world->recorder->texts;
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts.back(), v.line);
    }
}

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
namespace {

// 300 objects of the three bundled meshes in turn over a square ahead of the camera, on the
// frame world's plain.
class InstancedObjectsTest : public ::testing::Test {
  protected:
    static constexpr int kObjects = 300;
    static void SetUpTestSuite() {
        SetMeshParserPath(std::filesystem::path(ORVALIS_DIST_DIR) / kMeshParserName);
        testworld::WorldRecipe recipe = FrameWorld();
        recipe.name = "forest";
        // The recipe's height function goes along so that the objects can be set on the ground the
        // world is built from.
        recipe.objects = testworld::SpreadObjects(kObjects, testworld::kBundledMeshes, 40, 40, 100, 100, recipe.height);
        world_ = MakeWorldEngine(recipe, [](clsGraphics& e) {
                     testing::ChangeOptions(e, [](EngineOptions& o) { o.OPT_EnableSkyBox = true; });
                 }).release();
        ASSERT_NE(world_, nullptr);
        ASSERT_TRUE(testworld::CopyBundledMeshes(ORVALIS_DIST_DIR, world_->folder.path()));
        world_->engine->quietScreen = true;
        ASSERT_TRUE(testing::InitialiseWithRecorder(*world_)) << world_->LogFileLines().back();
    }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(world_, nullptr); }
    static clsGraphics& engine() { return *world_->engine; }
    static void ShowStats(bool on) { engine().SetOverlays({on, engine().Overlays().bShowMap}); }
    // Draws two frames on the given path, then goes back to batched drawing so that the path does
    // not carry over into the next test. SetUp resets nothing in this suite.
    QImage Frame(FrameDrawPath path) {
        // The status window at rest, slid away: frames then differ only by what a test changes.
        ShowStats(false);
        engine().StatWinVerts = MakeScreenQuad(0.0f, -84.0f, 200.0f, 16.0f, 0.0f, 0x80FFFFFF);
        engine().SetDrawPath(path);
        world_->RenderFrames(2);
        engine().SetDrawPath(FrameDrawPath::Batched);
        return world_->Presented();
    }
    static WorldEngine* world_;
};
WorldEngine* InstancedObjectsTest::world_ = nullptr;

TEST_F(InstancedObjectsTest, ObjectsOfOneMeshFileShareOneMeshAndTheLoadingTextsStay) {
    // Collects the distinct mesh addresses seen for each file name: three files with one address
    // each mean that 300 objects share three meshes.
    std::map<std::string, std::set<const MeshAsset*>> meshesByFile;
    for (int i = 1; i <= kObjects; ++i) {
        const WorldObjectRecord& record = engine().World().WorldObjects[static_cast<size_t>(i)];
        const CObject* object = engine().WorldObject(static_cast<size_t>(i));
        ASSERT_NE(object, nullptr) << i;
        meshesByFile[TrimmedMeshFileName(record.meshFile)].insert(object->Mesh().get());
    }
    ASSERT_EQ(meshesByFile.size(), 3u);
    for (const auto& [file, meshes] : meshesByFile) EXPECT_EQ(meshes.size(), 1u) << file;
    const auto& lines = world_->engine->screenLines;
    const auto first =
        std::find_if(lines.begin(), lines.end(), [](const auto& line) { return line.text == "Loading World Objects"; });
    ASSERT_NE(first, lines.end());
    ASSERT_NE(first + 1, lines.end());
    EXPECT_EQ(first[1].text, "..." + std::to_string(kObjects) + " Objects Loaded");
    // One progress step per object, the last at 100.
    const auto& progress = world_->engine->progress;
    // One of 300 steps is 100 / 300 = 0.333. It is looked up by exact equality, so the engine's
    // value has to be the same float.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 100.0f / kObjects), progress.end());
}

TEST_F(InstancedObjectsTest, InstancedAndPerCallGiveTheSamePicture) {
    testing::ChangeOptions(engine(), [&](EngineOptions& o) { o.OPT_EnableFogging = true; });
    for (const auto& [x, z, heading] : {std::tuple{30.0f, 70.0f, 0.0f}, std::tuple{70.0f, 70.0f, 45.0f}}) {
        world_->PlaceCamera(x, z, heading);
        const QImage perCall = Frame(FrameDrawPath::PerCall);
        const FrameCounters perCallCounts = engine().LastFrame();
        const QImage instanced = Frame(FrameDrawPath::Batched);
        const FrameCounters instancedCounts = engine().LastFrame();
        EXPECT_LE(CountDifferent(perCall, instanced, 2), 20) << heading;
        EXPECT_EQ(perCallCounts.objectsDrawn, instancedCounts.objectsDrawn);
        EXPECT_EQ(perCallCounts.objectsCulled, instancedCounts.objectsCulled);
        EXPECT_GT(instancedCounts.objectsDrawn, 30) << heading;
        EXPECT_EQ(perCallCounts.triangles, instancedCounts.triangles);
        EXPECT_LE(instancedCounts.drawCalls, 50u);

        // The objects are in the picture.
        const LoadedWorld withObjects = engine().World();
        LoadedWorld withoutObjects = withObjects;
        // A count of 0 takes the objects out of the frame although their records are still in the
        // list. The full world is loaded back right after it, as the next view needs the objects.
        withoutObjects.WorldObjectCount = 0;
        engine().LoadLandscapeFromMemory(std::move(withoutObjects));
        const QImage bare = Frame(FrameDrawPath::Batched);
        engine().LoadLandscapeFromMemory(withObjects);
        // More than 307200 / 50 = 6144 pixels must change, so the objects are seen and not merely
        // counted.
        EXPECT_GT(CountDifferent(bare, instanced, 8), W * H / 50) << heading;
    }
    // SetUp restores no options here, so the test switches fog off itself.
    testing::ChangeOptions(engine(), [&](EngineOptions& o) { o.OPT_EnableFogging = false; });
}

} // namespace
} // namespace orvalis::viewer

#include "editor/view3d/ViewRebuilder.h"

#include <gtest/gtest.h>

#include <QColor>

#include "editor/document/PreviewImage.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::editor {
namespace {

DocumentSnapshot SlopeSnapshot() {
    LandscapeDocument doc;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) doc.height(x, y) = static_cast<float>(x) * 0.5f; // 0 .. 249.5
    doc.Settings.WaterLevel = 50.0f; // world height 10: cells below 100 are water
    doc.Settings.WaterRoughness = 2.0f;
    doc.AddObject();
    doc.Objects[1].meshFile = "tree.x";
    doc.Objects[1].x = 300.0f, doc.Objects[1].y = 40.0f;
    return TakeSnapshot(doc);
}

TEST(ViewWorldTest, RebuildReadsTheMembersBackWithTheViewersLoaders) {
    orvalis::testing::TempFolder folder;
    auto build = BuildView({SlopeSnapshot(), "", true}, folder.path(), folder.path());
    ASSERT_TRUE(build.ok());
    const viewer::WorldData& world = build->view.world;
    ASSERT_EQ(world.TerrainCells.size(), 499u * 499u);
    ASSERT_EQ(world.WaterTiles.size(), 250u * 250u);
    // Normalised so the highest point (249.5) is 255; world height is a tenth of that.
    EXPECT_EQ(world.Height(499, 7), 255.0f);
    EXPECT_EQ(world.Cell(498, 0).vertices[1].y, 25.5f);
    EXPECT_EQ(world.Tile(0, 0).vertices[0].position.y, 10.0f);
    EXPECT_EQ(build->view.world.WaterLevel, 10.0f);
    EXPECT_EQ(build->view.world.Settings.WaterRoughness, 2.0f);
    EXPECT_EQ(build->view.world.WaterFrames.size(), 250u * 250u);
    ASSERT_EQ(build->view.world.WorldObjectCount, 1);
    EXPECT_EQ(build->view.world.WorldObjects[1].x, 300.0f);
    // Ground height under (300, 40) before normalisation is 150, so 15 in world units.
    EXPECT_FLOAT_EQ(build->view.world.WorldObjects[1].y, 15.0f);
    EXPECT_FALSE(build->tiles.has_value());                     // no texture folder
    EXPECT_EQ(build->sky[0].argb.pixel(0, 0), kPlainSkyColour); // no sky files
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Log.txt"));
}

TEST(ViewWorldTest, FallbackTilesShowThePreviewColours) {
    orvalis::testing::TempFolder folder;
    auto build = BuildView({SlopeSnapshot(), "", false}, folder.path(), folder.path());
    ASSERT_TRUE(build.ok());
    const auto& tiles = build->view.fallbackTiles;
    // Texel u of tile column c stands at grid x = 32c + (u + 0.5) / 4, between two grid points.
    // Tile (0, 3), texel u 20 is x = 5.125: the bytes at 5 and 6 both round to 3 (5 × 255 / 499 = 2.56,
    // 6 × 255 / 499 = 3.07), under the water: red and green 0.75 · 3 + 51 → 53, blue 0.4 · 3 + 153 → 154.
    EXPECT_EQ(tiles[0 * 16 + 3].pixel(20, 9), qRgb(53, 53, 154));
    // Tile column 10, texel 80 is x = 340.125: bytes 174 (173.75) and 174 (174.26), land grey.
    EXPECT_EQ(tiles[10 * 16 + 0].pixel(80, 0), qRgb(174, 174, 174));
    // The last column ends at point 499 and repeats it beyond the grid.
    EXPECT_EQ(tiles[15 * 16 + 15].pixel(127, 127), qRgb(255, 255, 255));
    EXPECT_EQ(tiles[15 * 16 + 15].pixel(76, 0), qRgb(255, 255, 255));
    // x = 498.125: an eighth of the way from 254 to 255.
    EXPECT_EQ(tiles[15 * 16 + 15].pixel(72, 0), qRgb(254, 254, 254));
    for (const QImage& tile : tiles) EXPECT_EQ(tile.size(), QSize(128, 128));
}

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

TEST(ViewWorldTest, WaterShapesAreTakenOverOnlyForTheSameLevelAndRoughness) {
    orvalis::testing::TempFolder folder;
    auto fresh = BuildView({SlopeSnapshot(), "", false}, folder.path(), folder.path());
    ASSERT_TRUE(fresh.ok());
    const viewer::LoadedWorld& s = fresh->view.world;
    // Marked frames show whether a build took them or made its own.
    WaterShapes same{s.WaterLevel, s.Settings.WaterRoughness, s.WaterFrames};
    same.frames[7].lowHeight = -99.0f;
    auto reused = BuildView({SlopeSnapshot(), "", false}, folder.path(), folder.path(), &same);
    ASSERT_TRUE(reused.ok());
    EXPECT_EQ(reused->view.world.WaterFrames[7].lowHeight, -99.0f);

    for (const WaterShapes& other : {WaterShapes{s.WaterLevel + 1.0f, s.Settings.WaterRoughness, same.frames},
                                     WaterShapes{s.WaterLevel, s.Settings.WaterRoughness + 1.0f, same.frames},
                                     WaterShapes{s.WaterLevel, s.Settings.WaterRoughness, {}}}) {
        auto rebuilt = BuildView({SlopeSnapshot(), "", false}, folder.path(), folder.path(), &other);
        ASSERT_TRUE(rebuilt.ok());
        EXPECT_EQ(rebuilt->view.world.WaterFrames[7].lowHeight, s.WaterFrames[7].lowHeight);
        EXPECT_EQ(rebuilt->view.world.WaterFrames[7].highNormal.y, s.WaterFrames[7].highNormal.y);
    }
}

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

struct PlainSkyCase {
    const char* name;
    std::array<uint8_t, 3> fog;
    QRgb sky;
    std::array<uint8_t, 3> viewFog; // what the view's fog becomes
};

class PlainSkyTest : public ::testing::TestWithParam<PlainSkyCase> {};

TEST_P(PlainSkyTest, AMissingSkyTextureShowsAPlainSky) {
    orvalis::testing::TempFolder folder;
    DocumentSnapshot snapshot = SlopeSnapshot();
    const auto& fog = GetParam().fog;
    snapshot.settings.fogRed = fog[0], snapshot.settings.fogGreen = fog[1], snapshot.settings.fogBlue = fog[2];
    snapshot.settings.SkyTextureNames = {"s0.bmp", "s1.bmp", "missing.bmp", "s3.bmp"};
    for (const char* name : {"s0.bmp", "s1.bmp", "s3.bmp"}) {
        std::filesystem::create_directories(folder.path() / "tex");
        QImage side(16, 16, QImage::Format_RGB32);
        side.fill(Qt::red);
        ASSERT_TRUE(side.save(QString::fromStdString((folder.path() / "tex" / name).string()), "BMP"));
    }
    auto build = BuildView({snapshot, "", false}, folder.path(), folder.path());
    ASSERT_TRUE(build.ok());
    for (const viewer::TextureImage& side : build->sky) {
        ASSERT_FALSE(side.argb.isNull());
        EXPECT_EQ(side.argb.pixel(0, 0), GetParam().sky);
        EXPECT_EQ(side.argb.pixel(side.argb.width() - 1, side.argb.height() - 1), GetParam().sky);
    }
    const WorldSettings& viewFog = build->view.world.Settings;
    EXPECT_EQ((std::array<uint8_t, 3>{viewFog.fogRed, viewFog.fogGreen, viewFog.fogBlue}), GetParam().viewFog);
}

INSTANTIATE_TEST_SUITE_P(
    Fog, PlainSkyTest,
    ::testing::Values(PlainSkyCase{"BlackFogTakesTheLightBlue", {0, 0, 0}, kPlainSkyColour, {0x8C, 0xB4, 0xE6}},
                      PlainSkyCase{"AFogColourIsTheSky", {90, 100, 110}, qRgb(90, 100, 110), {90, 100, 110}}),
    orvalis::testing::ByNameMember());

} // namespace
} // namespace orvalis::editor

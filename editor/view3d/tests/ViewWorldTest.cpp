/*
 * Builds the 3D view's world from document snapshots and checks the result against worked numbers,
 * against what the viewer's loader reads from the encoded members, and against builds that reuse
 * nothing. SlopeSnapshot gives the base landscape, and Hills lays a wavier ground over it.
 * BuildView turns a snapshot into a build. PreviousOf then takes from that build what a later one
 * may reuse, and a spare world can be passed in as well for its buffers. The reuse tests follow
 * one order: build, mark or edit, build again with the earlier results, then compare with a build
 * made without them.
 */
#include "editor/view3d/ViewRebuilder.h"

#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

#include "editor/document/PreviewImage.h"
#include "editor/document/tests/DocumentEdits.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::editor {
namespace {

// Height depends on x alone, so an expected value can be worked out from the column and every row
// has the same peak of 249.5 at x = 499. The tests below rely on these numbers, on water level 50
// and roughness 2, and on the one object standing at index 1; changing any of them means working
// the expectations out again.
DocumentSnapshot SlopeSnapshot() {
    LandscapeDocument doc;
    WriteHeights(doc, [](int x, int) { return static_cast<float>(x) * 0.5f; }); // 0 .. 249.5
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 50.0f; }); // world height 10: cells below 100 are water
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterRoughness = 2.0f; });
    doc.AddObject();
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.meshFile = "tree.x"; });
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.x = 300.0f, o.y = 40.0f; });
    return TakeSnapshot(doc);
}

TEST(ViewWorldTest, RebuildReadsTheMembersBackWithTheViewersLoaders) {
    orvalis::testing::TempFolder folder;
    auto build = BuildView({SlopeSnapshot(), "", true}, folder.path(), folder.path());
    ASSERT_TRUE(build.ok());
    const viewer::WorldData& world = build->view.world;
    // 500 points to a side leave 499 cells between them, while the water is laid out at half that
    // resolution, 250 tiles to a side. The sizes are asserted, not just expected, because the
    // lookups below index into these arrays.
    ASSERT_EQ(world.TerrainCells.size(), 499u * 499u);
    ASSERT_EQ(world.WaterTiles.size(), 250u * 250u);
    // Normalised so the highest point (249.5) is 255; world height is a tenth of that.
    EXPECT_EQ(world.Height(499, 7), 255.0f);
    // Vertex 1 of cell 498 stands on point 499, the peak: byte 255 gives 25.5. Point 498 would
    // give 25.4, so taking the wrong corner fails here.
    EXPECT_EQ(world.Cell(498, 0).vertices[1].y, 25.5f);
    // The document's water level of 50 becomes 10 in world units, a fifth of it, whereas a height
    // byte is divided by ten.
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
    // The build must leave no log file behind in the folder it was given.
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
    // Texel 76 is the first one past the grid: 480 + 76.5 / 4 = 499.125. Texel 75 still lies at
    // 498.875, between two real points.
    EXPECT_EQ(tiles[15 * 16 + 15].pixel(76, 0), qRgb(255, 255, 255));
    // x = 498.125: an eighth of the way from 254 to 255.
    EXPECT_EQ(tiles[15 * 16 + 15].pixel(72, 0), qRgb(254, 254, 254));
    // A tile spans 32 grid steps at four texels a step, which makes 128 texels to a side.
    for (const QImage& tile : tiles) EXPECT_EQ(tile.size(), QSize(128, 128));
}

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

// Reuse of the water frames is made visible by planting a value no real build gives. If it comes
// back, the frames were taken over; if the original value comes back, they were computed again.
TEST(ViewWorldTest, WaterShapesAreTakenOverOnlyForTheSameLevelAndRoughness) {
    orvalis::testing::TempFolder folder;
    auto fresh = BuildView({SlopeSnapshot(), "", false}, folder.path(), folder.path());
    ASSERT_TRUE(fresh.ok());
    const viewer::LoadedWorld& s = fresh->view.world;
    // Marked frames show whether a build took them or made its own.
    PreviousBuild same = PreviousOf(*fresh);
    // The mark goes into the copy held by the previous build. The frames in fresh stay as they
    // were and serve as the expected values further down.
    same.water.frames[7].lowHeight = -99.0f;
    auto reused = BuildView({SlopeSnapshot(), "", false}, folder.path(), folder.path(), &same);
    ASSERT_TRUE(reused.ok());
    EXPECT_EQ(reused->view.world.WaterFrames[7].lowHeight, -99.0f);

    const std::vector<viewer::WaterFrame>& marked = same.water.frames;
    // Each entry spoils one condition for reuse: the level, the roughness, or the frames
    // themselves. The last shows that a matching level and roughness are not enough when there are
    // no frames to take. The level is the world's 10, not the document's 50, since that is what
    // the build compares.
    for (const WaterShapes& other : {WaterShapes{s.WaterLevel + 1.0f, s.Settings.WaterRoughness, marked},
                                     WaterShapes{s.WaterLevel, s.Settings.WaterRoughness + 1.0f, marked},
                                     WaterShapes{s.WaterLevel, s.Settings.WaterRoughness, {}}}) {
        // Start from the intact previous build each time, so that only the water differs between
        // the rounds.
        PreviousBuild previous = same;
        previous.water = other;
        auto rebuilt = BuildView({SlopeSnapshot(), "", false}, folder.path(), folder.path(), &previous);
        ASSERT_TRUE(rebuilt.ok());
        EXPECT_EQ(rebuilt->view.world.WaterFrames[7].lowHeight, s.WaterFrames[7].lowHeight);
        EXPECT_EQ(rebuilt->view.world.WaterFrames[7].highNormal.y, s.WaterFrames[7].highNormal.y);
    }
}

// A previous build's tiles, all marked, then a build of the slope: which marked tiles it keeps.
struct TileReuseCase {
    std::string name;
    std::function<void(DocumentSnapshot&)> edit;
    std::vector<int> remade; // column · 16 + row; every other tile is taken over
};

// The edit of each case is applied to a new slope snapshot, and the build that follows is offered
// a full set of marked tiles.
class FallbackTileReuse : public ::testing::TestWithParam<TileReuseCase> {};

TEST_P(FallbackTileReuse, OnlyTilesWhosePointsChangedAreMadeAgain) {
    orvalis::testing::TempFolder folder;
    auto fresh = BuildView({SlopeSnapshot(), "", false}, folder.path(), folder.path());
    ASSERT_TRUE(fresh.ok());
    PreviousBuild previous = PreviousOf(*fresh);
    // In the preview colours worked out above, red and green are always equal, on land and under
    // water. This mark has 0x12 and 0x34 there, so a tile that was really drawn cannot be mistaken
    // for a kept one.
    constexpr QRgb kMark = 0xFF123456;
    for (QImage& tile : previous.fallback.tiles) {
        tile = QImage(kFallbackTileTexels, kFallbackTileTexels, QImage::Format_ARGB32);
        tile.fill(kMark);
    }
    DocumentSnapshot edited = SlopeSnapshot();
    GetParam().edit(edited);
    auto after = BuildView({edited, "", false}, folder.path(), folder.path(), &previous);
    // The same edit built without a previous build supplies the right picture for the tiles that
    // have to be made again.
    auto expected = BuildView({edited, "", false}, folder.path(), folder.path());
    ASSERT_TRUE(after.ok() && expected.ok());
    for (int tile = 0; tile < kViewTiles * kViewTiles; ++tile) {
        const bool remade =
            std::find(GetParam().remade.begin(), GetParam().remade.end(), tile) != GetParam().remade.end();
        const QImage& shown = after->view.fallbackTiles[static_cast<size_t>(tile)];
        // A remade tile has to match in full, which also proves that its mark is gone. For a kept
        // tile one marked texel is enough, as the whole tile was filled with the mark.
        if (remade)
            EXPECT_EQ(shown, expected->view.fallbackTiles[static_cast<size_t>(tile)]) << "tile " << tile;
        else
            EXPECT_EQ(shown.pixel(5, 5), kMark) << "tile " << tile;
    }
}

std::vector<int> EveryTile() {
    std::vector<int> all(kViewTiles * kViewTiles);
    for (int i = 0; i < kViewTiles * kViewTiles; ++i) all[static_cast<size_t>(i)] = i;
    return all;
}

// Lowering a single point never moves the maximum, because every row has its own 249.5 at x = 499.
// The scale to bytes therefore stays the same and only this point's byte changes: at (40, 70) the
// height goes from 20 to 19 and the byte from 20 to 19. An edit that moved the maximum would
// change tiles far away from it.
void Lower(DocumentSnapshot& s, int x, int y) { s.landscape[static_cast<size_t>(CellIndex(x, y))].height -= 1.0f; }

// Tile numbers come from dividing by 32: point (40, 70) lies in column 1, row 2. A new water level
// must remake all the tiles, those on high ground included, and not just the ones the shoreline
// crosses.
INSTANTIATE_TEST_SUITE_P(
    ViewWorldTest, FallbackTileReuse,
    ::testing::Values(TileReuseCase{"unchanged", [](DocumentSnapshot&) {}, {}},
                      TileReuseCase{"inside_one_tile", [](DocumentSnapshot& s) { Lower(s, 40, 70); }, {1 * 16 + 2}},
                      // Point (64, 32) is the last column and row of three neighbours as well.
                      TileReuseCase{"on_a_tile_corner",
                                    [](DocumentSnapshot& s) { Lower(s, 64, 32); },
                                    {1 * 16 + 0, 1 * 16 + 1, 2 * 16 + 0, 2 * 16 + 1}},
                      TileReuseCase{"water_level", [](DocumentSnapshot& s) { s.settings.WaterLevel = 55.0f; },
                                    EveryTile()}),
    [](const ::testing::TestParamInfo<TileReuseCase>& info) { return info.param.name; });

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

// One missing side is enough to replace the whole sky. The plain colour is the landscape's fog
// colour, unless that is black, in which case kPlainSkyColour is used and the view's fog takes it
// over too.
class PlainSkyTest : public ::testing::TestWithParam<PlainSkyCase> {};

TEST_P(PlainSkyTest, AMissingSkyTextureShowsAPlainSky) {
    orvalis::testing::TempFolder folder;
    DocumentSnapshot snapshot = SlopeSnapshot();
    const auto& fog = GetParam().fog;
    snapshot.settings.fogRed = fog[0], snapshot.settings.fogGreen = fog[1], snapshot.settings.fogBlue = fog[2];
    snapshot.settings.SkyTextureNames = {"s0.bmp", "s1.bmp", "missing.bmp", "s3.bmp"};
    // Three of the four sides exist and are red, so a build that replaced only the missing one
    // would show red in the loop below.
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
        // Looking at the opposite corner as well catches a side that is only partly filled.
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

namespace orvalis::editor {
namespace {

// The view's world against what the viewer loads from the members a save of the same snapshot
// writes: heights, normals, settings and objects alike, value for value.
TEST(ViewWorldTest, WorldIsTheSavedPackageAsTheViewerLoadsIt) {
    orvalis::testing::TempFolder folder;
    DocumentSnapshot snapshot = SlopeSnapshot();
    // The waves add up to 7.3 either way, so the heights are no longer round numbers and some near
    // x = 0 fall below zero. Any difference in rounding between the two paths then has many places
    // to show.
    for (size_t i = 0; i < snapshot.landscape.size(); ++i)
        snapshot.landscape[i].height += static_cast<float>(std::sin(static_cast<double>(i) * 0.37) * 7.3);
    // A scale with this many digits shows whether the object list loses precision when it is
    // encoded and read back.
    snapshot.objects[1].scale = 1.234567f;
    auto build = BuildView({snapshot, "", false}, folder.path(), folder.path());
    // The members are encoded in memory and handed straight to the viewer's loader, so the
    // comparison needs no saved landscape file.
    auto members = EncodeSnapshotMembers(snapshot);
    ASSERT_TRUE(build.ok() && members.ok());
    viewer::SilentLoadingScreen screen;
    viewer::clsDebug debug(folder.path());
    auto loaded = viewer::LoadHeightMapDataEx(
        viewer::LandscapeMemberBytes{members->heightMap, members->settings, members->objectList}, "view.lnd", screen,
        debug);
    ASSERT_TRUE(loaded.ok());
    const viewer::LoadedWorld& view = build->view.world;
    EXPECT_EQ(view.HeightMap, loaded->HeightMap);
    ASSERT_EQ(view.NormalMap.size(), loaded->NormalMap.size());
    // Asserting inside the loop stops at the first wrong normal and names its index, instead of
    // reporting up to a quarter of a million failures.
    for (size_t i = 0; i < view.NormalMap.size(); ++i) {
        ASSERT_EQ(view.NormalMap[i].x, loaded->NormalMap[i].x) << i;
        ASSERT_EQ(view.NormalMap[i].y, loaded->NormalMap[i].y) << i;
        ASSERT_EQ(view.NormalMap[i].z, loaded->NormalMap[i].z) << i;
    }
    WorldSettings loadedSettings = loaded->Settings;
    // Without sky files the view takes a plain sky and gives its fog that colour.
    loadedSettings.fogRed = view.Settings.fogRed, loadedSettings.fogGreen = view.Settings.fogGreen,
    loadedSettings.fogBlue = view.Settings.fogBlue;
    // Comparing the encoded bytes covers all the settings the member stores, without a list of
    // fields to keep up to date here.
    EXPECT_EQ(EncodeSettingsMember(view.Settings), EncodeSettingsMember(loadedSettings));
    EXPECT_EQ(view.WaterLevel, loaded->WaterLevel);
    ASSERT_EQ(view.WorldObjectCount, loaded->WorldObjectCount);
    // Objects count from 1, so the last valid index is the count itself.
    for (int32_t i = 1; i <= view.WorldObjectCount; ++i) {
        const auto &a = view.WorldObjects[static_cast<size_t>(i)], &b = loaded->WorldObjects[static_cast<size_t>(i)];
        EXPECT_EQ(std::tie(a.x, a.y, a.z, a.scale, a.meshFile), std::tie(b.x, b.y, b.z, b.scale, b.meshFile));
    }
}

// The same bits, bytes compared where a struct has no padding.
template <class T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // Comparing bytes tells 0.0 from -0.0, which == on floats would treat as equal. The size check
    // comes first so that memcmp never reads past the shorter vector. T must have no padding, or
    // equal values could compare as different.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// Terrain cells are compared field by field, unlike the arrays that go through SameBytes. Normals
// are not covered here, so a test that cares about them has to compare NormalMap itself.
bool SameGeometry(const viewer::LoadedWorld& a, const viewer::LoadedWorld& b) {
    if (!SameBytes(a.HeightMap, b.HeightMap) || !SameBytes(a.TerrainHeights, b.TerrainHeights) ||
        !SameBytes(a.WaterTiles, b.WaterTiles) || !SameBytes(a.WaterFrames, b.WaterFrames) ||
        a.TerrainCells.size() != b.TerrainCells.size())
        return false;
    for (size_t k = 0; k < a.TerrainCells.size(); ++k) {
        const viewer::TerrainCell &p = a.TerrainCells[k], &q = b.TerrainCells[k];
        if (std::memcmp(p.vertices.data(), q.vertices.data(), sizeof(p.vertices)) != 0 ||
            p.tileColumn != q.tileColumn || p.tileRow != q.tileRow)
            return false;
    }
    return true;
}

// A world the engine handed back, whatever it showed, lends its buffers and nothing else: the
// build equals one made in fresh memory, with or without the previous water shapes.
TEST(ViewWorldTest, ASpareWorldLendsItsBuffersOnly) {
    orvalis::testing::TempFolder folder;
    DocumentSnapshot other = SlopeSnapshot();
    // Heights from 10 to 190 in a pattern unlike the slope, along with another water level and
    // roughness, so that anything left over from the spare world would differ from the expected
    // one.
    for (size_t i = 0; i < other.landscape.size(); ++i)
        other.landscape[i].height = static_cast<float>(std::cos(static_cast<double>(i) * 0.11) * 90.0 + 100.0);
    other.settings.WaterLevel = 120.0f;
    other.settings.WaterRoughness = 5.0f;
    auto shown = BuildView({other, "", false}, folder.path(), folder.path());
    auto fresh = BuildView({SlopeSnapshot(), "", false}, folder.path(), folder.path());
    ASSERT_TRUE(shown.ok() && fresh.ok());
    const PreviousBuild previous = PreviousOf(*fresh);
    for (const PreviousBuild* before : {static_cast<const PreviousBuild*>(nullptr), &previous}) {
        // The build may write into the spare world, so each round gets its own copy and the shown
        // world stays intact for the next.
        viewer::LoadedWorld spare = shown->view.world;
        auto reused = BuildView({SlopeSnapshot(), "", false}, folder.path(), folder.path(), before, &spare);
        ASSERT_TRUE(reused.ok());
        EXPECT_TRUE(SameGeometry(reused->view.world, fresh->view.world)) << (before ? "water taken over" : "new water");
    }
}

// An edit of the hills a refresh follows, taking over what the build before it made.
struct RefreshCase {
    std::string name;
    std::function<void(DocumentSnapshot&)> edit;
};

class RefreshAfterEdit : public ::testing::TestWithParam<RefreshCase> {};

// Heights run between about 20 and 220 and vary along both axes, so an error in either direction
// shows, which the slope would hide along y. The settings and the object are still those of the
// slope. Every call gives the same snapshot, so two of them differ only by the edit made to one.
DocumentSnapshot Hills() {
    DocumentSnapshot snapshot = SlopeSnapshot();
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            snapshot.landscape[static_cast<size_t>(CellIndex(x, y))].height =
                static_cast<float>(120.0 + 100.0 * std::sin(x * 0.05) * std::cos(y * 0.04));
    return snapshot;
}

// The end values are exclusive, and nothing is clamped: callers must keep the ranges within 0 to
// kGrid. A negative amount lowers the ground.
void Raise(DocumentSnapshot& s, int firstX, int endX, int firstY, int endY, float by) {
    for (int y = firstY; y < endY; ++y)
        for (int x = firstX; x < endX; ++x) s.landscape[static_cast<size_t>(CellIndex(x, y))].height += by;
}

// The refresh equals a build with nothing taken over: packed cells, geometry, water and tiles.
TEST_P(RefreshAfterEdit, EqualsAFullBuild) {
    orvalis::testing::TempFolder folder;
    auto before = BuildView({Hills(), "", false}, folder.path(), folder.path());
    ASSERT_TRUE(before.ok());
    const PreviousBuild previous = PreviousOf(*before);
    DocumentSnapshot edited = Hills();
    GetParam().edit(edited);
    // The spare is a copy of the very world the previous results come from, so its buffers hold
    // the heights from before the edit. A spot the refresh failed to update would keep its old
    // value and differ from the full build.
    viewer::LoadedWorld spare = before->view.world;
    auto refreshed = BuildView({edited, "", false}, folder.path(), folder.path(), &previous, &spare);
    auto full = BuildView({edited, "", false}, folder.path(), folder.path());
    ASSERT_TRUE(refreshed.ok() && full.ok());
    const viewer::LoadedWorld &a = refreshed->view.world, &b = full->view.world;
    EXPECT_EQ(EncodeHeightMapMember(a.PackedHeightMap), EncodeHeightMapMember(b.PackedHeightMap));
    EXPECT_TRUE(SameBytes(a.NormalMap, b.NormalMap));
    EXPECT_TRUE(SameGeometry(a, b));
    // The surface is held through a pointer, so it is dereferenced to compare the contents and not
    // the addresses.
    EXPECT_TRUE(SameBytes(*refreshed->surface, *full->surface));
    for (size_t tile = 0; tile < full->view.fallbackTiles.size(); ++tile)
        ASSERT_EQ(refreshed->view.fallbackTiles[tile], full->view.fallbackTiles[tile]) << tile;
}

// The first edits are local and stay far below the peak of about 220, so the scale to bytes does
// not move. AcrossATileBorder covers x 30 to 33 and y 60 to 65, which touches tiles on both sides
// of 32 and of 64. NewMaximum lifts two points above 520, which changes the scale and with it the
// bytes of the whole grid.
INSTANTIATE_TEST_SUITE_P(
    ViewWorldTest, RefreshAfterEdit,
    ::testing::Values(RefreshCase{"NoChange", [](DocumentSnapshot&) {}},
                      RefreshCase{"InsideOneTile", [](DocumentSnapshot& s) { Raise(s, 40, 50, 70, 80, -3.0f); }},
                      RefreshCase{"AcrossATileBorder", [](DocumentSnapshot& s) { Raise(s, 30, 34, 60, 66, 2.5f); }},
                      RefreshCase{"OnTheGridsEdges",
                                  [](DocumentSnapshot& s) {
                                      // Points on the rim lack a neighbour on one side. The three
                                      // edits cover the whole first column, a corner of the last
                                      // column and a stretch of the last row.
                                      Raise(s, 0, 1, 0, kGrid, 1.0f);
                                      Raise(s, kGrid - 1, kGrid, 0, 3, -1.0f);
                                      Raise(s, 200, 210, kGrid - 1, kGrid, 4.0f);
                                  }},
                      RefreshCase{"NewMaximum", [](DocumentSnapshot& s) { Raise(s, 300, 302, 300, 301, 500.0f); }},
                      RefreshCase{"LowerMaximum",
                                  [](DocumentSnapshot& s) {
                                      // Cutting the hilltops from about 220 down to 180 lowers the
                                      // maximum, so points that were not edited are scaled
                                      // differently as well.
                                      for (auto& cell : s.landscape) cell.height = std::min(cell.height, 180.0f);
                                  }},
                      RefreshCase{"SignOfZero",
                                  [](DocumentSnapshot& s) {
                                      // Two neighbours get zeros of opposite sign. They are equal
                                      // as floats but not as bytes, so the refresh has to carry
                                      // the sign through just as a full build does.
                                      s.landscape[static_cast<size_t>(CellIndex(5, 5))].height = 0.0f;
                                      s.landscape[static_cast<size_t>(CellIndex(6, 5))].height = -0.0f;
                                  }},
                      RefreshCase{"WaterLevel", [](DocumentSnapshot& s) { s.settings.WaterLevel += 25.0f; }},
                      RefreshCase{"HeightsAndWater",
                                  [](DocumentSnapshot& s) {
                                      // The raised block, 100 to 123 both ways, lies inside tile
                                      // column 3, row 3. With the new roughness the refresh has to
                                      // follow a local change of the ground and still make all the
                                      // water shapes again.
                                      Raise(s, 100, 124, 100, 124, -3.0f);
                                      s.settings.WaterRoughness = 4.0f;
                                  }}),
    orvalis::testing::ByNameMember());

} // namespace
} // namespace orvalis::editor

/*
 * Builds terrain cells and water tiles from a generated height grid and checks positions, texture
 * coordinates, progress reports and the error for a world without heights. The fixture runs the
 * geometry step once before each test, so the tests read a finished world and a screen that
 * already holds that run's reports. The last test builds a second world from equal input in bands
 * and compares the two byte by byte.
 */
#include "viewer/world/TerrainGeometry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shared/testing/ParamNames.h"
#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

using testing::RecordingScreen;

class TerrainGeometryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Heights rise by 1 along x and by 2 along y, so swapped axes or a wrong corner give a
        // different value.
        world = testing::MakeHeightData([](int x, int y) { return static_cast<float>((x + 2 * y) % 256); });
        // The z part cycles through seven values, which lets a vertex that took its neighbour's
        // normal be noticed.
        for (size_t k = 0; k < world.NormalMap.size(); ++k) world.NormalMap[k] = {0.1f, 0.9f, float(k % 7) / 10};
        // The level is passed as a world height and used unchanged, unlike the terrain's heights.
        // A failed assertion here keeps the test body from running.
        ASSERT_TRUE(CreateGeometry(world, 2.4f, screen, *debug));
    }
    ::orvalis::viewer::testing::TempFolder folder;
    // Must follow folder, whose path it is built from.
    std::unique_ptr<clsDebug> debug = std::make_unique<clsDebug>(folder.path());
    RecordingScreen screen;
    WorldData world;
};

TEST_F(TerrainGeometryTest, CellVerticesInStripOrderAtHeightOverTen) {
    const TerrainCell& cell = world.Cell(7, 3);
    // The far row comes first, then the near one, each from left to right, as a triangle strip
    // needs them. For the first corner, (7, 4), the height is (7 + 2 * 4) / 10 = 1.5.
    const int corners[4][2] = {{7, 4}, {8, 4}, {7, 3}, {8, 3}};
    for (int k = 0; k < 4; ++k) {
        const int x = corners[k][0], z = corners[k][1];
        const TerrainVertex& v = cell.vertices[k];
        EXPECT_EQ(v.x, float(x));
        EXPECT_EQ(v.z, float(z));
        EXPECT_EQ(v.y, float((x + 2 * z) % 256) / 10.0f);
        EXPECT_EQ(v.nz, world.NormalMap[size_t(x + 500 * z)].z);
    }
}

// One texture tile spans 32 cells, so a coordinate is the distance from the tile's start divided
// by 32. Cell 498 lies in tile 15, which starts at 480: 18 / 32 = 0.5625 for the near corner and
// 19 / 32 = 0.59375 for the far one.
struct TileCase {
    int i, j;
    uint8_t column, row;
    float nearTu, farTu, nearTv, farTv; // for corners at i / i + 1 and j / j + 1
};

class TileCoordinateTest : public TerrainGeometryTest, public ::testing::WithParamInterface<TileCase> {};

// The far corner is measured from the near corner's tile even when it lies on the next one. For
// cell 31 it is therefore 32 / 32 = 1 and not 0, which would run the texture backwards across the
// cell.
TEST_P(TileCoordinateTest, CoordinatesRelativeToTheTileOfTheFirstCorner) {
    const TileCase& c = GetParam();
    const TerrainCell& cell = world.Cell(c.i, c.j);
    EXPECT_EQ(cell.tileColumn, c.column);
    EXPECT_EQ(cell.tileRow, c.row);
    // strip order: (i, j+1), (i+1, j+1), (i, j), (i+1, j)
    EXPECT_EQ(cell.vertices[2].tu, c.nearTu);
    EXPECT_EQ(cell.vertices[3].tu, c.farTu);
    EXPECT_EQ(cell.vertices[2].tv, c.nearTv);
    EXPECT_EQ(cell.vertices[0].tv, c.farTv);
    EXPECT_EQ(cell.vertices[1].tu, c.farTu);
    EXPECT_EQ(cell.vertices[1].tv, c.farTv);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileCoordinateTest,
                         ::testing::Values(TileCase{31, 0, 0, 0, 0.96875f, 1.0f, 0.0f, 0.03125f},
                                           TileCase{32, 0, 1, 0, 0.0f, 0.03125f, 0.0f, 0.03125f},
                                           TileCase{498, 498, 15, 15, 0.5625f, 0.59375f, 0.5625f, 0.59375f},
                                           TileCase{0, 31, 0, 0, 0.0f, 0.03125f, 0.96875f, 1.0f}),
                         [](const auto& info) {
                             return "Cell_" + std::to_string(info.param.i) + "_" + std::to_string(info.param.j);
                         });

TEST_F(TerrainGeometryTest, WaterTilesAtTheLevelCoverZeroToFiveHundred) {
    // Tiles are 2 units wide, so number 249 runs from 498 to 500 with its centre at 499.
    const WaterTile& last = world.Tile(249, 249);
    EXPECT_EQ(last.centreX, 499.0f);
    EXPECT_EQ(last.centreZ, 499.0f);
    // Each row is x, z, tu, tv. Water starts with the near row, the reverse of the terrain cells.
    const float expected[4][4] = {{498, 498, 0, 0}, {500, 498, 1, 0}, {498, 500, 0, 1}, {500, 500, 1, 1}};
    for (int k = 0; k < 4; ++k) {
        const WaterVertex& v = last.vertices[k];
        EXPECT_EQ(v.position.x, expected[k][0]);
        EXPECT_EQ(v.position.z, expected[k][1]);
        EXPECT_EQ(v.position.y, 2.4f);
        EXPECT_EQ(v.tu, expected[k][2]);
        EXPECT_EQ(v.tv, expected[k][3]);
        EXPECT_EQ(v.normal, (Vector3{0, 1, 0}));
        EXPECT_EQ(v.specular, 0xFFFFFFFFu);
    }
    EXPECT_EQ(world.Tile(0, 0).vertices[0].position, (Vector3{0, 2.4f, 0}));
}

TEST_F(TerrainGeometryTest, ReportsLinesProgressAndYieldsPerColumn) {
    EXPECT_EQ(screen.lines,
              (std::vector<std::string>{"Creating Landscape Geometry", "... Geometry created successfully"}));
    // 499 terrain columns fill the first half of the bar and 250 water columns the second. Both
    // halves report 50 where they meet, at 498 and 499.
    ASSERT_EQ(screen.progress.size(), 499u + 250u);
    EXPECT_EQ(screen.progress.front(), 0.0f);
    EXPECT_EQ(screen.progress[498], 50.0f);
    EXPECT_EQ(screen.progress[499], 50.0f);
    EXPECT_EQ(screen.progress.back(), 100.0f);
    // Events are let through once per column, so the window can respond during the build.
    EXPECT_EQ(screen.eventPasses, 499 + 250);
}

TEST(TerrainGeometryErrorTest, MissingHeightDataIsTheErrorLine) {
    ::orvalis::viewer::testing::TempFolder folder;
    clsDebug debug(folder.path());
    RecordingScreen screen;
    // Left empty, so the height grid has no element to read.
    WorldData world;
    EXPECT_FALSE(CreateGeometry(world, 0.0f, screen, debug));
    EXPECT_EQ(::orvalis::viewer::testing::ReadBytes(folder.path() / "Log.txt"),
              "Error occured in CGraphics::CreateGeometry() " + std::to_string(ErrorNumber::SubscriptOutOfRange) +
                  ",Subscript out of range\r\n");
}

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
namespace {

// Built in bands side by side, the geometry is the one built column by column, bit for bit.
TEST_F(TerrainGeometryTest, BandsBuildTheSameCellsAndTiles) {
    WorldData banded = testing::MakeHeightData([](int x, int y) { return static_cast<float>((x + 2 * y) % 256); });
    // The generated grid doesn't carry the normals set in SetUp, and they end up in the vertices,
    // so both worlds need the same ones.
    banded.NormalMap = world.NormalMap;
    ASSERT_TRUE(CreateGeometry(banded, 2.4f, screen, *debug, 4));
    EXPECT_EQ(banded.TerrainHeights, world.TerrainHeights);
    ASSERT_EQ(banded.TerrainCells.size(), world.TerrainCells.size());
    for (size_t k = 0; k < world.TerrainCells.size(); ++k) {
        const TerrainCell &a = banded.TerrainCells[k], &b = world.TerrainCells[k];
        // The vertices are compared as bytes and the tile numbers by value, so padding elsewhere
        // in a cell plays no part.
        ASSERT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), sizeof a.vertices), 0) << k;
        ASSERT_EQ(a.tileColumn, b.tileColumn) << k;
        ASSERT_EQ(a.tileRow, b.tileRow) << k;
    }
    // Has to stop the test on a mismatch, since the comparison below reads as many bytes from both
    // arrays. It also takes in whole tiles, so padding inside WaterTile could make equal tiles
    // differ.
    ASSERT_EQ(banded.WaterTiles.size(), world.WaterTiles.size());
    EXPECT_EQ(
        std::memcmp(banded.WaterTiles.data(), world.WaterTiles.data(), world.WaterTiles.size() * sizeof(WaterTile)), 0);
}

} // namespace
} // namespace orvalis::viewer

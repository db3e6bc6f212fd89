/*
 * Checks that merging the corners of terrain cells by grid and by hash table gives identical
 * results, with the hash table as the reference. One generated world is loaded and turned into
 * cells on first use, then shared read-only by the tests. The first test compares both ways on the
 * full world. The parameterised one takes a copy of part of it, reverses and alters it, and also
 * checks whether the grid accepts the input and that the combined entry point agrees with the hash
 * table.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"
#include "viewer/render/TerrainCornerSharing.h"
#include "viewer/render/testworld/FullFrame.h"
#include "viewer/render/testworld/GeneratedWorld.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/TerrainGeometry.h"

namespace orvalis::viewer {
namespace {

// The terrain of a generated hilly world, read from its package and built as the loading sequence
// builds it.
const std::vector<TerrainCell>& HillyWorldCells() {
    // The function-local static runs the costly load once per process, and later calls return the
    // same vector. The cells are copied out of the world, so they outlive the temporary folder and
    // the world, which end with the lambda. EXPECT is used because the lambda returns a value, and
    // a fatal ASSERT would need a void function.
    static const std::vector<TerrainCell> cells = [] {
        orvalis::testing::TempFolder folder;
        const testworld::WorldRecipe recipe = testworld::HillyWorld("sharing");
        EXPECT_TRUE(testworld::WriteGeneratedWorld(folder.path(), recipe));
        clsDebug debug(folder.path());
        SilentLoadingScreen screen;
        auto world = LoadHeightMapDataEx(testworld::PackagePath(folder.path(), recipe), screen, debug);
        EXPECT_TRUE(world);
        // An empty list stands for a failed load and fails the size assertion of the first test.
        if (!world) return std::vector<TerrainCell>{};
        EXPECT_TRUE(CreateGeometry(*world, world->WaterLevel, screen, debug));
        return world->TerrainCells;
    }();
    return cells;
}

TEST(TerrainCornerSharingTest, TheGridFindsWhatTheHashTableFindsOnARealWorld) {
    const std::vector<TerrainCell>& cells = HillyWorldCells();
    ASSERT_EQ(cells.size(), size_t(kTerrainCellsPerSide) * kTerrainCellsPerSide);
    const auto byGrid = ShareTerrainCornersByGrid(cells);
    ASSERT_TRUE(byGrid.has_value());
    const SharedTerrainCorners byHash = ShareTerrainCornersByHash(cells);
    EXPECT_TRUE(*byGrid == byHash);
    // 256 tiles of 33 × 33 corners less those past the grid's far edges (the last tiles hold 20 cells).
    EXPECT_EQ(byGrid->vertices.size(), byHash.vertices.size());
    // A cell has corners at indices 0 to 3, so without sharing there would be at least four
    // vertices per cell. The bound of two per cell fails if equal results come merely from both
    // ways sharing next to nothing.
    EXPECT_LT(byGrid->vertices.size(), cells.size() * 2);
}

struct ChangeCase {
    std::string name;
    std::function<void(std::vector<TerrainCell>&)> change;
    // Whether ShareTerrainCornersByGrid must return a result; false means it must return nothing
    // for this input.
    bool gridApplies;
};

class TerrainCornerSharingChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// Cells as the world's grid makes them, in an order other than the world's, then changed.
TEST_P(TerrainCornerSharingChangeTest, BothWaysGiveTheSameVerticesOrTheGridStandsAside) {
    // Takes a copy, because the cached cells are const and shared. 499 * 40 is 19960 cells, so
    // after the reversal index 0 is the world's cell 19959.
    std::vector<TerrainCell> cells(HillyWorldCells().begin(), HillyWorldCells().begin() + 499 * 40);
    std::reverse(cells.begin(), cells.end());
    GetParam().change(cells);
    const auto byGrid = ShareTerrainCornersByGrid(cells);
    // Checked in both directions: accepting an input the grid cannot represent fails just as
    // refusing a usable one does.
    EXPECT_EQ(byGrid.has_value(), GetParam().gridApplies);
    const SharedTerrainCorners byHash = ShareTerrainCornersByHash(cells);
    if (byGrid) {
        EXPECT_TRUE(*byGrid == byHash);
    }
    // The combined function must match the hash table's result whether or not the grid accepted
    // the cells.
    EXPECT_TRUE(ShareTerrainCorners(cells) == byHash);
}

// The refused cases after the five tiles each alter one coordinate of one cell, so a single
// unsuitable corner among 19960 must be enough to turn the whole input away. Negative zero
// compares equal to zero although its bits differ, and a NaN compares unequal even to itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainCornerSharingChangeTest,
    ::testing::Values(ChangeCase{"Unchanged", [](auto&) {}, true},
                      // A shared corner whose copies differ gets a vertex of its own, twice over.
                      ChangeCase{"CopiesOfACornerDiffer",
                                 [](auto& c) {
                                     // The changes touch a normal, a texture coordinate and a
                                     // height but leave x and z alone, so the corners stay on
                                     // their grid points and the grid still applies.
                                     c[7].vertices[1].nx = 0.5f;
                                     c[8].vertices[0].tu = 0.25f;
                                     c[900].vertices[3].y = -1.0f;
                                 },
                                 true},
                      // Cells of many tiles meeting at one point: more than the grid holds.
                      ChangeCase{"FiveTilesAtOnePoint",
                                 [](auto& c) {
                                     // Cells 0 to 4 get the same corner positions but tile columns
                                     // 0 to 4, which puts five different tiles on each of those
                                     // points.
                                     for (uint8_t k = 0; k < 5; ++k) {
                                         c[k].vertices = c[0].vertices;
                                         c[k].tileColumn = k;
                                     }
                                 },
                                 false},
                      ChangeCase{"APointBetweenGridPoints", [](auto& c) { c[3].vertices[2].x = 10.5f; }, false},
                      ChangeCase{"ANegativeZero", [](auto& c) { c[3].vertices[2].z = -0.0f; }, false},
                      ChangeCase{"BeyondTheGrid", [](auto& c) { c[3].vertices[2].x = 500.0f; }, false},
                      ChangeCase{"ANegativePoint", [](auto& c) { c[3].vertices[2].z = -2.0f; }, false},
                      ChangeCase{"NotANumber", [](auto& c) { c[3].vertices[2].x = std::nanf(""); }, false}),
    orvalis::testing::ByNameMember{});

} // namespace
} // namespace orvalis::viewer

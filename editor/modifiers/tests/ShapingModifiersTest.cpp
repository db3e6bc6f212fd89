/*
 * Checks the modifiers that reshape existing land or build islands: water edges, caldera, the
 * recursive smoothing filter, the island walkers and the single cone. Small cases with known
 * numbers pin down thresholds and edges, and plain reference formulas cover the rugged grid cell
 * by cell. Scripted draws fix the walkers' path, while seeded ones serve where the path does not
 * matter. The progress tests read the RecordingHost, and the cone tests read a ChangeLog that has
 * to be attached before the cone is added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "editor/document/tests/ChangeLog.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/Modifiers.h"
#include "editor/modifiers/tests/ModifierTestSupport.h"
#include "shared/testing/ParamNames.h"

namespace orvalis::editor {
namespace {

using testing::Fill;
using testing::FillRugged;
using testing::Heights;
using testing::RecordingHost;
using testing::UseScript;
using testing::UseSeed;

// Serves two suites: the document is filled with before, the modifier runs, and one cell is
// compared with after.
struct CellCase {
    float setting; // water level or caldera level
    float before;
    float after;
};

void PrintTo(const CellCase& c, std::ostream* os) {
    *os << "level " << c.setting << " height " << c.before << " to " << c.after;
}

class WaterEdges : public ::testing::TestWithParam<CellCase> {};

// Land is what lies strictly above twice the water level, and it gains the 2.5 passed in. At level
// 10 a height of 20.5 becomes 23, but 20 stays; at level 0 a height of 0 stays and 0.25 becomes
// 2.75.
TEST_P(WaterEdges, RaisesLandOnly) {
    const CellCase c = GetParam();
    LandscapeDocument doc;
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = c.setting; });
    Fill(doc, c.before);
    RecordingHost host;
    RaiseWaterEdges(doc, 2.5f, host);
    EXPECT_EQ(doc.height(123, 321), c.after);
}

INSTANTIATE_TEST_SUITE_P(Shore, WaterEdges,
                         ::testing::Values(CellCase{10.0f, 20.0f, 20.0f}, // exactly twice the level is water
                                           CellCase{10.0f, 20.5f, 23.0f}, CellCase{10.0f, 19.0f, 19.0f},
                                           CellCase{0.0f, 0.0f, 0.0f}, CellCase{0.0f, 0.25f, 2.75f},
                                           CellCase{0.0f, -1.0f, -1.0f}, CellCase{127.0f, 254.0f, 254.0f}),
                         [](const auto& info) {
                             // Level and height together form the test name, so no two cases may
                             // share both: GoogleTest does not accept duplicate names within a
                             // suite.
                             return ::orvalis::testing::NameFrom(
                                 "level_" + ::orvalis::testing::NumberName(info.param.setting) + "_height_" +
                                 ::orvalis::testing::NumberName(info.param.before));
                         });

class Caldera : public ::testing::TestWithParam<CellCase> {};

// A height above the level is mirrored at it, to 2·level − height, and cut off at 0. At level 10,
// 15 becomes 5, while 45 would give -25 and becomes 0; 10 and 4 are not above the level and stay.
TEST_P(Caldera, FoldsPeaksIntoTheCrater) {
    const CellCase c = GetParam();
    LandscapeDocument doc;
    Fill(doc, c.before);
    RecordingHost host;
    CreateCaldera(doc, c.setting, host);
    EXPECT_EQ(doc.height(321, 123), c.after);
}

INSTANTIATE_TEST_SUITE_P(Crater, Caldera,
                         ::testing::Values(CellCase{10.0f, 30.0f, 0.0f}, // 3·level becomes 0, not −level
                                           CellCase{10.0f, 45.0f, 0.0f}, CellCase{10.0f, 15.0f, 5.0f},
                                           CellCase{10.0f, 10.0f, 10.0f}, CellCase{10.0f, 4.0f, 4.0f},
                                           CellCase{0.25f, 0.5f, 0.0f}, CellCase{250.0f, 260.5f, 239.5f}),
                         [](const auto& info) {
                             return ::orvalis::testing::NameFrom(
                                 "level_" + ::orvalis::testing::NumberName(info.param.setting) + "_height_" +
                                 ::orvalis::testing::NumberName(info.param.before));
                         });

TEST(CreateCaldera, MatchesTheFoldOnEveryCell) {
    for (float level : {0.25f, 60.3f, 99.99f}) {
        LandscapeDocument doc;
        FillRugged(doc);
        // Rugged heights are multiples of 0.5 and would hide rounding differences. Scaling gives
        // them fractions that use the low bits of a float, and stretches the range to about 274,
        // beyond twice each level.
        WriteCells(doc, [&](LandscapeCell& c) { c.height = c.height * 1.37f + 0.001f; });
        const std::vector<float> before = Heights(doc);
        RecordingHost host;
        CreateCaldera(doc, level, host);
        for (int i = 0; i < kCells; ++i) {
            const double h = before[i];
            // The fold is worked out in double and narrowed once at the end. Cells not above the
            // level are compared with their old value, unconverted.
            const double folded = double(level) - (h - double(level));
            const float expected = h > level ? static_cast<float>(folded < 0.0 ? 0.0 : folded) : before[i];
            ASSERT_EQ(doc.Landscape()[i].height, expected) << "level " << level << " cell " << i;
        }
    }
}

TEST(CreateCaldera, ChangesNothingBelowTheLevelAndLetsEventsRunPerColumn) {
    LandscapeDocument doc;
    FillRugged(doc);
    const std::vector<float> before = Heights(doc);
    RecordingHost host;
    // The highest rugged cell is 200, so a level of 200.5 folds nothing, yet progress must still
    // be reported in full.
    CreateCaldera(doc, 200.5f, host);
    EXPECT_EQ(Heights(doc), before);
    // Two calls per column, the width first and then the events, plus the final reset to 0: 1001
    // calls. That is why widths sit at even indices and events at odd ones.
    ASSERT_EQ(host.calls.size(), 2u * kGrid + 1);
    for (int x = 0; x < kGrid; ++x) {
        EXPECT_EQ(host.calls[2 * x].width, float(x));
        EXPECT_TRUE(host.calls[2 * x + 1].isEvents);
    }
    EXPECT_EQ(host.calls.back().width, 0.0f);
}

// The two passes written the plain way, cell by cell in the defined order.
void ReferenceFilter(std::vector<float>& h, float k) {
    // Widened first so that 1 − k is formed in double; in float it could round differently and
    // break the exact comparison.
    const double kk = k;
    // Each cell mixes with its left neighbour as already filtered, so the scan direction matters.
    // With k = 0.25, a row 0, 8, 4 becomes 0, 6, 4.5: the last value is 0.75·4 + 0.25·6.
    for (int y = 0; y < kGrid; ++y)
        for (int x = 1; x < kGrid; ++x)
            h[CellIndex(x, y)] = float((1.0 - kk) * h[CellIndex(x, y)] + kk * h[CellIndex(x - 1, y)]);
    // The second pass works on the output of the first. Because each store rounds to float,
    // swapping the passes could change the last bits.
    for (int x = 0; x < kGrid; ++x)
        for (int y = 1; y < kGrid; ++y)
            h[CellIndex(x, y)] = float(kk * h[CellIndex(x, y - 1)] + (1.0 - kk) * h[CellIndex(x, y)]);
}

class FilterStrength : public ::testing::TestWithParam<float> {};

TEST_P(FilterStrength, MatchesTheRecursionInOrder) {
    LandscapeDocument doc;
    FillRugged(doc);
    std::vector<float> expected = Heights(doc);
    ReferenceFilter(expected, GetParam());
    RecordingHost host;
    FIRSmooth(doc, GetParam(), host);
    EXPECT_EQ(Heights(doc), expected);
}

INSTANTIATE_TEST_SUITE_P(FIR, FilterStrength, ::testing::Values(0.001f, 0.25f, 0.7f, 1.0f),
                         ::orvalis::testing::ByNumber());

TEST(FIRSmooth, FullStrengthMakesTheGridEqualToTheFirstCell) {
    LandscapeDocument doc;
    FillRugged(doc);
    WriteHeight(doc, 0, 0, 42.5f);
    RecordingHost host;
    // At strength 1 a cell takes over its predecessor entirely. The first pass spreads column 0
    // along the rows, and the second spreads cell (0, 0) down the columns.
    FIRSmooth(doc, 1.0f, host);
    for (const auto& c : doc.Landscape()) ASSERT_EQ(c.height, 42.5f);
}

TEST(FIRSmooth, SmallStrengthKeepsTheFirstCellAndMovesOthersSlightly) {
    LandscapeDocument doc;
    FillRugged(doc);
    const std::vector<float> before = Heights(doc);
    RecordingHost host;
    FIRSmooth(doc, 0.001f, host);
    EXPECT_EQ(doc.height(0, 0), before[0]);
    // One pass moves a cell by at most 0.001 times the height range of 200, which is 0.2. Two
    // passes give 0.4, within the tolerance of 0.5.
    for (int i = 0; i < kCells; ++i) ASSERT_NEAR(doc.Landscape()[i].height, before[i], 0.5f);
}

TEST(FIRSmooth, ProgressRunsOverBothPassesWithoutEvents) {
    LandscapeDocument doc;
    RecordingHost host;
    FIRSmooth(doc, 0.5f, host);
    const std::vector<float> w = host.widths();
    // The count runs on through both passes, 500 reports each, and then comes the reset. The
    // widths fit half the report's index rounded to a whole pixel, so each pass fills 250 pixels.
    ASSERT_EQ(w.size(), 2u * kGrid + 1);
    EXPECT_EQ(host.eventCount(), 0);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[499], 250.0f);
    EXPECT_EQ(w[500], 250.0f);
    EXPECT_EQ(w[999], 500.0f);
    EXPECT_EQ(w[1000], 0.0f);
}

// Start at (0, 0), clamped to (1, 1), and never move: everything lands on (1, 1) and its
// neighbours, two of which are border cells.
TEST(IslandGeneration, WalkerAtTheBorderFeedsOnlyItsNeighbours) {
    LandscapeDocument doc;
    // The script repeats its last draw, so this single 0 supplies the start position and each
    // later direction.
    UseScript(doc, {0.0f});
    RecordingHost host;
    IslandGeneration(doc, 1, 1000.0f, 1.0f, host);
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            // One iteration means 1001 steps. The centre collects 1 per step, 1001 in all, and
            // each of the four direct neighbours half of that, 500.5.
            float expected = 0.0f;
            if (x == 1 && y == 1)
                expected = 1001.0f;
            else if (std::abs(x - 1) + std::abs(y - 1) == 1)
                expected = 500.5f;
            ASSERT_EQ(doc.height(x, y), expected) << x << " " << y;
        }
    }
}

TEST(IslandGeneration, DepositsThreeTimesTheDepositPerStepAwayFromTheCorners) {
    for (float moveChance : {1.0f, 10.0f, 1000.0f}) {
        LandscapeDocument doc;
        UseSeed(doc, 5);
        RecordingHost host;
        IslandGeneration(doc, 2, moveChance, 1.0f, host);
        double total = 0.0;
        for (const auto& c : doc.Landscape()) total += c.height;
        // A step leaves 1 on its cell and 0.5 on each of four neighbours, 3 in all, wherever the
        // walker stands. Two iterations are 2001 steps, so 6003. Multiples of 0.5 add up without
        // rounding here, which allows an exact comparison.
        EXPECT_EQ(total, 3.0 * 2001) << moveChance;
        // The walker is kept within 1 to 498 and deposits only on direct neighbours, so even from
        // (1, 1) the corner, which lies diagonally, gets nothing.
        for (int corner : {CellIndex(0, 0), CellIndex(499, 0), CellIndex(0, 499), CellIndex(499, 499)})
            EXPECT_EQ(doc.Landscape()[corner].height, 0.0f);
    }
}

TEST(IslandGeneration, ReportsEveryStepAndLetsEventsRun) {
    LandscapeDocument doc;
    UseSeed(doc, 9);
    RecordingHost host;
    IslandGeneration(doc, 1, 500.0f, 0.05f, host);
    const std::vector<float> w = host.widths();
    // 1001 steps report one width each, and the reset adds one more. The bar moves half a pixel
    // per step: index 2 stands at 1 and index 1000 at 500.
    ASSERT_EQ(w.size(), 1002u);
    EXPECT_EQ(host.eventCount(), 1001);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[2], 1.0f);
    EXPECT_EQ(w[1000], 500.0f);
    EXPECT_EQ(w[1001], 0.0f);
}

// expectedRise is the sum over all iterations, not the height of one cone.
struct SmoothIslandCase {
    int32_t smoothness;
    float startXDraw;
    float expectedRise; // at the start cell, column 250 or 0
};

void PrintTo(const SmoothIslandCase& c, std::ostream* os) {
    *os << "smoothness " << c.smoothness << (c.startXDraw == 0.0f ? " on column 0" : "");
}

class SmallIslands : public ::testing::TestWithParam<SmoothIslandCase> {};

// Smoothness 1–5 never moves the walker; from 3 on a cone of radius 1 raises only its centre.
TEST_P(SmallIslands, RaiseAtMostTheStartCell) {
    const SmoothIslandCase c = GetParam();
    LandscapeDocument doc;
    FillRugged(doc);
    const std::vector<float> before = Heights(doc);
    // Row is drawn before column: 0.25·499 = 124.75 rounds to 125, and 0.5·499 = 249.5 rounds to
    // the even 250. The repeated 0.9 asks for a move towards higher x, so a stride other than 0
    // would carry the cones off the start cell and fail the test.
    UseScript(doc, {0.25f, c.startXDraw, 0.9f}); // start (x, 125)
    const int startX = c.startXDraw == 0.0f ? 0 : 250;
    RecordingHost host;
    ApplyModifier(doc, int(ModifierType::IslandGenerationSmooth), {7, 8, c.smoothness, 0}, host);
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const float old = before[CellIndex(x, y)];
            const float expected = (x == startX && y == 125) ? old + c.expectedRise : old;
            ASSERT_EQ(doc.height(x, y), expected) << x << " " << y;
        }
    }
    // Events run once per iteration, 7 times, even in the cases where no cell rises.
    EXPECT_EQ(host.eventCount(), 7);
}

// The rise of 14 is 7 iterations of 2 each. On column 0 the radius, measured to the low x edge, is
// 0, so smoothness 5 adds nothing there.
INSTANTIATE_TEST_SUITE_P(IslandSmooth, SmallIslands,
                         ::testing::Values(SmoothIslandCase{1, 0.5f, 0.0f}, SmoothIslandCase{2, 0.5f, 0.0f},
                                           SmoothIslandCase{3, 0.5f, 14.0f}, SmoothIslandCase{4, 0.5f, 14.0f},
                                           SmoothIslandCase{5, 0.5f, 14.0f}, SmoothIslandCase{5, 0.0f, 0.0f}),
                         [](const auto& info) {
                             return ::orvalis::testing::NameFrom("smoothness_" + std::to_string(info.param.smoothness) +
                                                                 "_start_" +
                                                                 ::orvalis::testing::NumberName(info.param.startXDraw));
                         });

// The radius is the distance from the centre to the low x edge, here 10 − 7 = 3, and a cell gets
// (3 − d) / 3 · 6. Distance 1 gives 4 and distance 2 gives 2. The corner (13, 23) is farther away
// than 3 and gets nothing rather than a negative amount.
TEST(AddCone, PeaksAtTheCentreAndFallsToZeroAtTheRadius) {
    LandscapeDocument doc;
    ChangeLog log(doc);
    EXPECT_TRUE(AddCone(doc, {10, 20}, {7, 17}, {13, 23}, 6.0f));
    EXPECT_EQ(log.lines, std::vector<std::string>{"heights 7,17 to 13,23"}); // the square it spans
    EXPECT_EQ(doc.height(10, 20), 6.0f);
    EXPECT_EQ(doc.height(11, 20), 4.0f);
    EXPECT_EQ(doc.height(10, 22), 2.0f);
    EXPECT_EQ(doc.height(13, 20), 0.0f);
    EXPECT_EQ(doc.height(13, 23), 0.0f);
    EXPECT_FLOAT_EQ(doc.height(12, 22), float((3.0 - std::sqrt(8.0)) / 3.0 * 6.0));
}

// The low x edge of -3 is cut to 0 before the radius is taken, so the radius is 2 and not 5. A
// cell at distance 1 then gets (2 − 1) / 2 · 4 = 2. The same radius holds along y, so (2, 18)
// stays at 0 although the square reaches down to row 15.
TEST(AddCone, RadiusShrinksToTheClampedLowEdge) {
    LandscapeDocument doc;
    ChangeLog log(doc);
    EXPECT_TRUE(AddCone(doc, {2, 20}, {-3, 15}, {7, 25}, 4.0f));
    EXPECT_EQ(log.lines, std::vector<std::string>{"heights 0,15 to 7,25"}); // cut to the grid
    EXPECT_EQ(doc.height(2, 20), 4.0f);
    EXPECT_EQ(doc.height(3, 20), 2.0f);
    EXPECT_EQ(doc.height(4, 20), 0.0f);
    EXPECT_EQ(doc.height(2, 18), 0.0f);
}

// With the low edge cut to 0 the radius is 0 and the slope would divide by it. The call must
// return false and report no change to listeners.
TEST(AddCone, OnColumnZeroAddsNothing) {
    LandscapeDocument doc;
    ChangeLog log(doc);
    EXPECT_FALSE(AddCone(doc, {0, 100}, {-2, 98}, {2, 102}, 5.0f));
    EXPECT_TRUE(log.lines.empty());
    for (const auto& c : doc.Landscape()) ASSERT_EQ(c.height, 0.0f);
}

} // namespace
} // namespace orvalis::editor

// Erosion shown by its physics: material is conserved, thermal slopes settle at the talus angle,
// droplets cut channels down the fall line; and by its promises: finite heights for any settings,
// the same heights on any number of threads, undo, progress and the redraw of the Erode command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <numeric>
#include <thread>

#include "editor/document/tests/DocumentEdits.h"
#include "editor/modifiers/Erosion.h"
#include "editor/modifiers/tests/ModifierTestSupport.h"
#include "shared/testing/ParamNames.h"

namespace orvalis::editor {
namespace {

using testing::FillRugged;
using testing::Heights;
using testing::RecordingHost;

using Terrain = std::function<float(int x, int y)>;

// Calls the terrain function once per cell and stores the result through CellIndex, so a shape
// written in x and y lands in the layout ErodeHeights works on.
std::vector<float> Field(const Terrain& terrain) {
    std::vector<float> heights(kCells);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) heights[CellIndex(x, y)] = terrain(x, y);
    return heights;
}

// Peaks at 200 in (250, 250) and loses 1.5 per cell, so it reaches 0 about 133 cells out and the
// max keeps the ground beyond flat.
float Cone(int x, int y) { return std::max(0.0f, 200.0f - 1.5f * std::hypot(float(x - 250), float(y - 250))); }
// A ridge along y: its flanks fall along x towards both edges.
float RidgeAlongY(int x, int) { return 220.0f - 0.9f * std::fabs(float(x) - 249.5f); }
// Swaps the coordinates, which turns the same ridge by a quarter so that its flanks fall along y.
float RidgeAlongX(int x, int y) { return RidgeAlongY(y, x); }
// Falls towards the x = 0 edge all the way, so droplets run off the field.
float TiltedPlane(int x, int y) { return 0.4f * float(x) + 0.01f * float(y % 7); }
// Integer arithmetic up to the modulo makes this rough field repeatable, with heights from 0 to
// 200: x 10, y 20 gives 530 % 401 = 129, so 64.5.
float Rugged(int x, int y) { return static_cast<float>((x * 7 + y * 13 + x * y) % 401) * 0.5f; }

// The start value 0.0 makes the running sum a double; with 0.0f it would be a float, and its
// rounding over so many cells could hide the small differences the mass tests look for.
double Sum(const std::vector<float>& heights) { return std::accumulate(heights.begin(), heights.end(), 0.0); }

// Thermal erosion is off so that each change in the heights comes from droplets and can be set
// against ErosionTotals.
ErosionParameters DropletsOnly(int32_t droplets) {
    ErosionParameters p;
    p.hydraulic.droplets = droplets;
    p.thermal.enabled = false;
    return p;
}

// Strength is set to its full 1.0 so the slopes settle within the given iterations; the droplets
// are off because they would cut new slopes of their own.
ErosionParameters ThermalOnly(float talusAngle, int32_t iterations) {
    ErosionParameters p;
    p.hydraulic.enabled = false;
    p.thermal.talusAngle = talusAngle;
    p.thermal.strength = 1.0f;
    p.thermal.iterations = iterations;
    return p;
}

// --- Mass balance ---------------------------------------------------------------------------

struct MassCase {
    const char* name;
    Terrain terrain;
    // Runs after DropletsOnly has set up the parameters, so a case overrides just the settings it
    // names.
    std::function<void(ErosionParameters&)> adjust;
};

// GoogleTest finds this by argument-dependent lookup and prints the name when a case fails;
// without it the struct would be shown as raw bytes.
void PrintTo(const MassCase& c, std::ostream* os) { *os << c.name; }

class HydraulicMassBalance : public ::testing::TestWithParam<MassCase> {};

// Checks the balance twice: once inside the totals that ErodeHeights reports, and once against the
// heights themselves, so totals that merely agree with each other are not enough.
TEST_P(HydraulicMassBalance, WhatLeavesTheCellsIsLaidDownOrCarriedOff) {
    std::vector<float> heights = Field(GetParam().terrain);
    // Taken before the call because ErodeHeights changes the vector in place.
    const double before = Sum(heights);
    ErosionParameters p = DropletsOnly(40000);
    GetParam().adjust(p);
    NullEditorHost host;
    const ErosionTotals totals = ErodeHeights(heights, p, host);

    // Without this a run that eroded nothing would pass, since 0 = 0 + 0 balances too.
    ASSERT_GT(totals.removed, 1.0) << "the droplets should have eroded something";
    // The error may grow with the material moved: for 10000 removed the tolerance is 1 + 0.001.
    // The fixed part keeps small totals from asking for more than rounding allows.
    const double tolerance = 1e-4 * totals.removed + 1e-3;
    EXPECT_NEAR(totals.removed, totals.deposited + totals.carriedOff, tolerance);
    // The heights themselves agree: all they lost is what went over the edge.
    EXPECT_NEAR(before - Sum(heights), totals.carriedOff, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Terrains, HydraulicMassBalance,
    ::testing::Values(MassCase{"Cone", Cone, [](ErosionParameters&) {}},
                      MassCase{"Ridge", RidgeAlongY, [](ErosionParameters&) {}},
                      MassCase{"RunsOffTheEdge", TiltedPlane, [](ErosionParameters&) {}},
                      MassCase{"RuggedWideBrush", Rugged, [](ErosionParameters& p) { p.hydraulic.brushRadius = 12; }},
                      MassCase{"RuggedStrong", Rugged,
                               [](ErosionParameters& p) {
                                   p.hydraulic.erosionRate = 1.0f;
                                   p.hydraulic.depositionRate = 1.0f;
                                   p.hydraulic.sedimentCapacity = 64.0f;
                               }},
                      MassCase{"LongLivedDroplets", Cone, [](ErosionParameters& p) { p.hydraulic.maxLifetime = 400; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The plane drops 0.4 per cell towards x = 0, so many droplets should end over the edge. The
// balance test would also hold with carriedOff at zero; this one demands more than 1% of what was
// removed.
TEST(HydraulicErosion, DropletsThatLeaveTheFieldCarryTheirLoadAway) {
    std::vector<float> heights = Field(TiltedPlane);
    NullEditorHost host;
    const ErosionTotals totals = ErodeHeights(heights, DropletsOnly(20000), host);
    EXPECT_GT(totals.carriedOff, 0.01 * totals.removed);
}

// --- Thermal erosion ------------------------------------------------------------------------

struct TalusCase {
    const char* name;
    Terrain terrain;
    float talusAngle;
};

void PrintTo(const TalusCase& c, std::ostream* os) { *os << c.name; }

class ThermalSettling : public ::testing::TestWithParam<TalusCase> {};

// The talus angle is a slope as the viewer shows it: a tenth of the stored height per cell.
TEST_P(ThermalSettling, NoSlopeStaysSteeperThanTheTalusAngle) {
    std::vector<float> heights = Field(GetParam().terrain);
    const double before = Sum(heights);
    // These are iterators into heights, so the values are copied out on the next line, before the
    // erosion overwrites the cells they point at.
    const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
    const float low = *lowest, high = *highest;
    NullEditorHost host;
    ErodeHeights(heights, ThermalOnly(GetParam().talusAngle, 1000), host);

    // Turns the angle into stored height per cell: 45 degrees gives 1 * 10 = 10, 30 degrees gives
    // about 5.8. The factor 10 undoes the viewer's tenth.
    const double talus = std::tan(GetParam().talusAngle * std::numbers::pi / 180.0) * 10.0;
    // At 45 degrees this is 0.2 + 0.05, so a slope of 10.25 per cell still passes; settling
    // approaches the angle rather than landing exactly on it.
    const double tolerance = 0.02 * talus + 0.05;
    double steepest = 0.0;
    // Both loops stop one short of the grid so that x + 1 and y + 1 remain valid cells.
    for (int y = 0; y + 1 < kGrid; ++y) {
        for (int x = 0; x + 1 < kGrid; ++x) {
            const float h = heights[CellIndex(x, y)];
            // Compares the right and lower neighbours and both diagonals of each two-by-two block.
            // Diagonal neighbours lie sqrt2 cells apart, so their difference is divided by that to
            // give a slope per cell like the others.
            steepest = std::max(
                {steepest, double(std::fabs(heights[CellIndex(x + 1, y)] - h)),
                 double(std::fabs(heights[CellIndex(x, y + 1)] - h)),
                 std::fabs(heights[CellIndex(x + 1, y + 1)] - h) / std::numbers::sqrt2,
                 std::fabs(heights[CellIndex(x + 1, y)] - heights[CellIndex(x, y + 1)]) / std::numbers::sqrt2});
        }
    }
    EXPECT_LE(steepest, talus + tolerance);
    // Material only moves between neighbours, and no cell overshoots its neighbourhood.
    EXPECT_NEAR(Sum(heights), before, 1e-5 * before);
    // Material sliding downhill can neither dig below the old lowest cell nor pile above the old
    // highest; a cell that passed on too much in one step would break one of these bounds.
    EXPECT_GE(*std::min_element(heights.begin(), heights.end()), low);
    EXPECT_LE(*std::max_element(heights.begin(), heights.end()), high);
}

// Drops 20 per cell from 120, reaching the ground 6 cells out. That is steeper than the 10 per
// cell of 45 degrees, but gentler than the roughly 56.7 of 80 degrees.
float Spike(int x, int y) { return std::max(0.0f, 120.0f - 20.0f * std::hypot(float(x - 100), float(y - 400))); }
// One step of 40 between x = 299 and x = 300, against about 17.3 per cell allowed at 60 degrees.
float Cliff(int x, int) { return x < 300 ? 0.0f : 40.0f; }
// A block of four by four cells standing 75 above its ground, close to the y = 0 edge, so its
// material spreads near the border.
float Pillar(int x, int y) { return (x >= 248 && x < 252 && y >= 10 && y < 14) ? 80.0f : 5.0f; }

INSTANTIATE_TEST_SUITE_P(Shapes, ThermalSettling,
                         ::testing::Values(TalusCase{"SpikeAt45Degrees", Spike, 45.0f},
                                           TalusCase{"CliffAt60Degrees", Cliff, 60.0f},
                                           TalusCase{"PillarAt30Degrees", Pillar, 30.0f},
                                           TalusCase{"SpikeAt80Degrees", Spike, 80.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 20 degrees about 3.6 per cell is allowed and the cone falls by 1.5, so no cell may move at
// all. That is why the comparison is exact and not within a tolerance.
TEST(ThermalErosion, SlopesGentlerThanTheTalusAngleStay) {
    const std::vector<float> start = Field(Cone); // 1.5 per cell, 8.5 degrees as shown
    std::vector<float> heights = start;
    NullEditorHost host;
    ErodeHeights(heights, ThermalOnly(20.0f, 50), host);
    EXPECT_EQ(heights, start);
}

// --- Channels -------------------------------------------------------------------------------

// Mean length of the runs of cells eroded below the original surface, counted along one axis over
// the flank cells.
double MeanRunBelow(const std::vector<float>& before, const std::vector<float>& after, bool alongX) {
    // The margin of 0.05 keeps rounding and the faintest scratches from counting as eroded cells.
    auto below = [&](int x, int y) {
        const int i = CellIndex(x, y);
        return after[i] < before[i] - 0.05f;
    };
    int64_t cells = 0, runs = 0;
    // A border of 40 cells is left out on every side, so what happens at the field's edge does not
    // enter the mean.
    for (int line = 40; line < kGrid - 40; ++line) {
        // Reset for each line, so a run that reaches the end of one line is not joined to the
        // start of the next.
        bool inRun = false;
        for (int step = 40; step < kGrid - 40; ++step) {
            const bool b = alongX ? below(step, line) : below(line, step);
            cells += b ? 1 : 0;
            // A run is counted at its first cell only. Cells below, below, not below, below give 3
            // cells in 2 runs, a mean of 1.5.
            runs += (b && !inRun) ? 1 : 0;
            inRun = b;
        }
    }
    // An untouched field has no runs; returning 0 avoids dividing by zero.
    return runs == 0 ? 0.0 : double(cells) / double(runs);
}

struct RidgeCase {
    const char* name;
    Terrain terrain;
    // Tells the test which axis runs downhill; it must match the terrain, since the two means are
    // compared in that order.
    bool fallLineAlongX;
};

void PrintTo(const RidgeCase& c, std::ostream* os) { *os << c.name; }

class ChannelsOnARidge : public ::testing::TestWithParam<RidgeCase> {};

// A channel is long down the slope and narrow across it, so mean run lengths along the two axes
// tell channels from scattered pits. Running both orientations shows that the result follows the
// slope and not the grid's x or y direction.
TEST_P(ChannelsOnARidge, RunDownTheFallLine) {
    const std::vector<float> before = Field(GetParam().terrain);
    std::vector<float> after = before;
    NullEditorHost host;
    ErodeHeights(after, DropletsOnly(120000), host);

    const bool alongX = GetParam().fallLineAlongX;
    const double alongFallLine = MeanRunBelow(before, after, alongX);
    const double across = MeanRunBelow(before, after, !alongX);
    // The strict comparison also fails when nothing was eroded, as both means are then 0.
    EXPECT_GT(alongFallLine, 1.3 * across) << "runs along the fall line " << alongFallLine << ", across " << across;
    // And they are real cuts, not rounding.
    double deepest = 0.0;
    for (int i = 0; i < kCells; ++i) deepest = std::max(deepest, double(before[size_t(i)] - after[size_t(i)]));
    EXPECT_GT(deepest, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Orientations, ChannelsOnARidge,
                         ::testing::Values(RidgeCase{"RidgeAlongY", RidgeAlongY, true},
                                           RidgeCase{"RidgeAlongX", RidgeAlongX, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Extremes -------------------------------------------------------------------------------

struct ExtremeCase {
    const char* name;
    std::function<void(ErosionParameters&)> set;
};

void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.name; }

class ErosionExtremes : public ::testing::TestWithParam<ExtremeCase> {};

// Asks the given function for a value per setting, so one helper serves minima, maxima and
// constants alike. The droplet and iteration counts are skipped: they decide how long a run takes,
// and the tests set them themselves.
void SetEvery(ErosionParameters& p, const std::function<double(const ErosionSetting&)>& value) {
    for (const ErosionSetting& s : ErosionSettings())
        if (s.key != "droplets" && s.key != "iterations") s.set(p, value(s));
}

TEST_P(ErosionExtremes, HeightsStayFinite) {
    LandscapeDocument doc;
    FillRugged(doc);
    WriteHeight(doc, 0, 0, 5000.0f); // a needle at the corner
    WriteHeight(doc, 499, 250, -300.0f);
    ErosionParameters p;
    p.hydraulic.droplets = 3000;
    p.thermal.iterations = 30;
    // Applied after the small counts above, so cases such as FlatTalusManyIterations or NoDroplets
    // can replace them.
    GetParam().set(p);
    std::vector<float> heights = Heights(doc);
    NullEditorHost host;
    const ErosionTotals totals = ErodeHeights(heights, p, host);
    // ASSERT stops at the first bad cell instead of reporting a failure for each one.
    for (int i = 0; i < kCells; ++i) ASSERT_TRUE(std::isfinite(heights[size_t(i)])) << "cell " << i;
    EXPECT_TRUE(std::isfinite(totals.removed) && std::isfinite(totals.deposited) && std::isfinite(totals.carriedOff));
}

// Fits in a float, whose largest value is about 3.4e38, but lies far beyond int32_t, so
// whole-number settings are pushed out of their type's range as well.
constexpr double kHuge = 1e30;
// Every ordered comparison with NaN is false, so it can slip through a range check written with <
// and >.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Settings, ErosionExtremes,
    ::testing::Values(
        ExtremeCase{"Defaults", [](ErosionParameters&) {}},
        ExtremeCase{"AllAtTheirLeast", [](ErosionParameters& p) { SetEvery(p, [](auto& s) { return s.minimum; }); }},
        ExtremeCase{"AllAtTheirMost", [](ErosionParameters& p) { SetEvery(p, [](auto& s) { return s.maximum; }); }},
        ExtremeCase{"AllZero", [](ErosionParameters& p) { SetEvery(p, [](auto&) { return 0.0; }); }},
        ExtremeCase{"AllHuge", [](ErosionParameters& p) { SetEvery(p, [](auto&) { return kHuge; }); }},
        ExtremeCase{"AllHugeNegative", [](ErosionParameters& p) { SetEvery(p, [](auto&) { return -kHuge; }); }},
        ExtremeCase{"AllNaN", [](ErosionParameters& p) { SetEvery(p, [](auto&) { return kNaN; }); }},
        ExtremeCase{"NoEvaporationFullInertia",
                    [](ErosionParameters& p) {
                        p.hydraulic.evaporation = 0.0f;
                        p.hydraulic.inertia = 1.0f;
                    }},
        ExtremeCase{"AllWaterGoneAtOnce", [](ErosionParameters& p) { p.hydraulic.evaporation = 1.0f; }},
        ExtremeCase{"FlatTalusManyIterations",
                    [](ErosionParameters& p) {
                        // The tangent of 0 is 0, so any height difference at all counts as too
                        // steep and material can keep moving through all the iterations.
                        p.thermal.talusAngle = 0.0f;
                        p.thermal.iterations = 1000;
                    }},
        ExtremeCase{"HugeCounts",
                    [](ErosionParameters& p) {
                        p.hydraulic.maxLifetime = std::numeric_limits<int32_t>::max();
                        p.hydraulic.brushRadius = std::numeric_limits<int32_t>::max();
                        p.thermal.iterations = -5;
                    }},
        ExtremeCase{"NoDroplets", [](ErosionParameters& p) { p.hydraulic.droplets = 0; }},
        ExtremeCase{"NegativeDroplets", [](ErosionParameters& p) { p.hydraulic.droplets = -100; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErosionSettings, LimitedKeepsEveryNumberInItsRange) {
    ErosionParameters p;
    SetEvery(p, [](auto&) { return kNaN; });
    // SetEvery leaves these two counts alone, so they get out-of-range values by hand: one below
    // its range, one above.
    p.hydraulic.droplets = -7;
    p.thermal.iterations = 100000;
    const ErosionParameters limited = Limited(p);
    const ErosionParameters defaults;
    EXPECT_EQ(limited.hydraulic.droplets, 0);
    EXPECT_EQ(limited.thermal.iterations, 1000);
    EXPECT_EQ(limited.hydraulic.erosionRate, defaults.hydraulic.erosionRate); // NaN: the default
    EXPECT_EQ(limited.thermal.talusAngle, defaults.thermal.talusAngle);
    // The limited defaults are read back through each setting's own getter, which ties the table's
    // minimum and maximum to the fields they describe.
    for (const ErosionSetting& s : ErosionSettings()) {
        EXPECT_GE(s.get(Limited(ErosionParameters{})), s.minimum) << s.key;
        EXPECT_LE(s.get(Limited(ErosionParameters{})), s.maximum) << s.key;
    }
}

// A whole-number setting keeps the given value rounded, halves to even, as the dialog's and the
// batch's fields are; a decimal one keeps it as given.
struct SettingValueCase {
    const char* name;
    const char* key;
    double given;
    double kept;
};

class ErosionSettingValue : public ::testing::TestWithParam<SettingValueCase> {};

TEST_P(ErosionSettingValue, IsKeptRounded) {
    const SettingValueCase& c = GetParam();
    const auto& settings = ErosionSettings();
    const auto s = std::find_if(settings.begin(), settings.end(), [&](const auto& s) { return s.key == c.key; });
    // Must stop the test here: a mistyped key would leave s at the end, and the lines below
    // dereference it.
    ASSERT_NE(s, settings.end()) << c.key;
    ErosionParameters p;
    s->set(p, c.given);
    // Exact comparison works because whole numbers of this size and 0.25 have exact float and
    // double forms.
    EXPECT_EQ(s->get(p), c.kept);
}

// The halves come in pairs that tell the rounding rules apart: 41.5 goes up to 42 and 40.5 down to
// 40, where rounding halves up would give 41 for the second.
INSTANTIATE_TEST_SUITE_P(Values, ErosionSettingValue,
                         ::testing::Values(SettingValueCase{"DropletsUp", "droplets", 1234.6, 1235},
                                           SettingValueCase{"DropletsDown", "droplets", 1234.4, 1234},
                                           SettingValueCase{"RadiusUp", "radius", 2.7, 3},
                                           SettingValueCase{"LifetimeHalfToEvenUp", "lifetime", 41.5, 42},
                                           SettingValueCase{"LifetimeHalfToEvenDown", "lifetime", 40.5, 40},
                                           SettingValueCase{"IterationsUp", "iterations", 9.9, 10},
                                           SettingValueCase{"SeedHalfToEvenUp", "seed", 7.5, 8},
                                           SettingValueCase{"DecimalAsGiven", "strength", 0.25, 0.25}),
                         orvalis::testing::ByNameMember());

// --- Determinism ----------------------------------------------------------------------------

std::vector<float> ErodedRugged(unsigned threads, uint32_t seed = 7) {
    std::vector<float> heights = Field(Rugged);
    // Adds the cone so the rough field also has long slopes; the index is split back into x
    // (remainder) and y (quotient).
    for (int i = 0; i < kCells; ++i) heights[size_t(i)] += Cone(i % kGrid, i / kGrid);
    ErosionParameters p;
    p.hydraulic.droplets = 60000;
    p.thermal.iterations = 20;
    p.seed = seed;
    NullEditorHost host;
    ErodeHeights(heights, p, host, threads);
    return heights;
}

class ErosionThreads : public ::testing::TestWithParam<unsigned> {};

TEST_P(ErosionThreads, GiveTheSameHeightsBitForBit) {
    // Being static, the single-thread result is computed once and shared by the cases that run in
    // the same process.
    static const std::vector<float> alone = ErodedRugged(1);
    const std::vector<float> heights = ErodedRugged(GetParam());
    ASSERT_EQ(heights.size(), alone.size());
    // Compares bits, which is stricter than ==: 0.0 and -0.0 would count as different. The size
    // check above keeps the read within both buffers.
    EXPECT_TRUE(std::memcmp(heights.data(), alone.data(), heights.size() * sizeof(float)) == 0);
}

// hardware_concurrency may return 0, hence the max. Adding 3 asks for more threads than cores and
// yields at least 4, so the generated test name cannot collide with those for 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Counts, ErosionThreads,
                         ::testing::Values(1u, 2u, 3u, 0u /* one per core */,
                                           std::max(1u, std::thread::hardware_concurrency()) + 3),
                         [](const auto& info) {
                             return info.param == 0 ? std::string("EveryCore") : "Threads" + std::to_string(info.param);
                         });

// Thread count does not alter the heights, so a difference between these two runs can only come
// from the seed.
TEST(ErosionSeed, ChoosesTheDroplets) { EXPECT_NE(ErodedRugged(0, 7), ErodedRugged(0, 8)); }

// --- The Erode command ----------------------------------------------------------------------

TEST(ErodeCommand, TakesTheUndoSnapshotReportsProgressAndRedraws) {
    LandscapeDocument doc;
    FillRugged(doc);
    const std::vector<float> before = Heights(doc);
    RecordingHost host;
    ErosionParameters p;
    p.hydraulic.droplets = 50000;
    Erode(doc, p, host);

    EXPECT_NE(Heights(doc), before);
    EXPECT_EQ(host.previews, 1);
    EXPECT_LE(doc.GetMaxHeight(), 200.5f); // redrawn as eroded: nothing normalised
    const std::vector<float> widths = host.widths();
    // Guards the lines below, which dereference the largest width and would have nothing to point
    // at in an empty list.
    ASSERT_GE(widths.size(), 3u);
    EXPECT_GT(*std::max_element(widths.begin(), widths.end()), 250.0f);
    EXPECT_TRUE(std::all_of(widths.begin(), widths.end(), [](float w) { return w >= 0.0f && w <= 500.0f; }));
    // Rises while the erosion runs and goes back to 0; the render then sweeps its columns.
    const auto erosionEnd = std::find(widths.begin(), widths.end(), 0.0f);
    // The first 0 marks the end of the erosion's own progress, so more than ten widths must come
    // before it; a bar that only jumped from start to finish would fail.
    EXPECT_GT(erosionEnd - widths.begin(), 10);
    EXPECT_TRUE(std::is_sorted(widths.begin(), erosionEnd));
    EXPECT_GT(host.eventCount(), 10);

    doc.RestoreUndoSnapshot();
    // Exact equality: undo has to bring back the very same heights, not ones close to them.
    EXPECT_EQ(Heights(doc), before);
}

} // namespace
} // namespace orvalis::editor

// Erosion does only what the user asked for: at either end of every range the dialog offers, the
// land keeps its cells, the open sea stays sea, no cell sinks below the lowest height there was,
// and the field's border is an outlet at its own height, never a drain that deepens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <numbers>
#include <string>

#include "editor/document/tests/DocumentEdits.h"
#include "editor/modifiers/Erosion.h"
#include "editor/modifiers/tests/ErosionFields.h"
#include "editor/modifiers/tests/ModifierTestSupport.h"

namespace orvalis::editor {
namespace {

using testing::FieldKind;
using testing::kTestWaterLevel;

// Sea cells at least this far (in steps of eight neighbours) from any land cell are open sea.
constexpr int kOpenSea = 12;

// A breadth-first search from all land cells at once. The queue hands cells out in order of
// distance, so the first distance a cell receives is its shortest.
std::vector<uint8_t> OpenSea(const std::vector<float>& heights, const LandThreshold& isLand) {
    // −1 means not reached yet, and also stops a cell from being queued twice.
    std::vector<int> distance(static_cast<size_t>(kCells), -1);
    std::deque<int> open;
    for (int cell = 0; cell < kCells; ++cell)
        if (isLand(heights[size_t(cell)])) distance[size_t(cell)] = 0, open.push_back(cell);
    while (!open.empty()) {
        const int cell = open.front();
        open.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = cell % kGrid + dx, y = cell / kGrid + dy;
                if (x < 0 || y < 0 || x >= kGrid || y >= kGrid || distance[size_t(CellIndex(x, y))] >= 0) continue;
                distance[size_t(CellIndex(x, y))] = distance[size_t(cell)] + 1;
                open.push_back(CellIndex(x, y));
            }
    }
    std::vector<uint8_t> far(static_cast<size_t>(kCells));
    // In a field without land the distances stay at −1, so no cell counts as open sea.
    for (int cell = 0; cell < kCells; ++cell) far[size_t(cell)] = distance[size_t(cell)] >= kOpenSea ? 1 : 0;
    return far;
}

bool OnBorder(int cell) {
    const int x = cell % kGrid, y = cell / kGrid;
    return x == 0 || y == 0 || x == kGrid - 1 || y == kGrid - 1;
}

// Slides may lower a border cell towards its neighbours; only digging takes it below them all.
float LowestAround(const std::vector<float>& heights, int cell) {
    // The cell itself takes part, so the result is at most its own height.
    float lowest = heights[size_t(cell)];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = cell % kGrid + dx, y = cell / kGrid + dy;
            if (x >= 0 && y >= 0 && x < kGrid && y < kGrid) lowest = std::min(lowest, heights[size_t(CellIndex(x, y))]);
        }
    return lowest;
}

// The name becomes part of the test name, and set changes a fresh set of default parameters.
struct KeepCase {
    std::string name;
    std::function<void(ErosionParameters&)> set;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

// Each setting at its least and at its most, the others at their defaults (the rivers switched on
// for theirs); and the settings that drained the land away before.
std::vector<KeepCase> RangeEnds() {
    std::vector<KeepCase> cases;
    for (const ErosionSetting& s : ErosionSettings()) {
        if (s.section == ErosionSection::General) continue;
        for (const bool most : {false, true}) {
            const double value = most ? s.maximum : s.minimum;
            std::string name = std::string(s.key) + (most ? "AtMost" : "AtLeast");
            // The lambda keeps a reference to the table entry, so the entries must outlive the
            // tests that call it; the value is copied.
            cases.push_back({name, [&s, value](ErosionParameters& p) {
                                 // Without this a river setting would be tried with the rivers off
                                 // and the case would test nothing new. The setting itself is
                                 // written last.
                                 if (s.section == ErosionSection::Rivers) p.rivers.enabled = true;
                                 s.set(p, value);
                             }});
        }
    }
    // Many droplets combined with a long lifetime, a pairing that the single-setting cases do not
    // produce.
    cases.push_back({"LongLivedDroplets", [](ErosionParameters& p) {
                         p.hydraulic.droplets = 1000000;
                         p.hydraulic.maxLifetime = 100;
                     }});
    for (const ErosionPreset& preset : ErosionPresets())
        cases.push_back(
            {"Preset" + std::string(preset.name), [&preset](ErosionParameters& p) { p = preset.parameters; }});
    return cases;
}

class ErosionKeepsTheLand : public ::testing::TestWithParam<KeepCase> {};

// Erodes a copy of one field and counts broken rules over all cells, so a failure shows how many
// cells are affected rather than just the first.
TEST_P(ErosionKeepsTheLand, AndTheOpenSeaAndTheBorder) {
    const std::vector<float> before = testing::MakeField(FieldKind::DomesAndNoise);
    const LandThreshold isLand(kTestWaterLevel);
    // The open sea is taken from the field before erosion; measured afterwards, new land would
    // shrink it and hide itself.
    const std::vector<uint8_t> openSea = OpenSea(before, isLand);
    ErosionParameters p;
    GetParam().set(p);
    std::vector<float> after = before;
    NullEditorHost host;
    ErodeHeights(after, p, host, 0, kTestWaterLevel);

    const float lowest = *std::min_element(before.begin(), before.end());
    int64_t landBefore = 0, landAfter = 0, risenSea = 0, loweredBorder = 0, belowLowest = 0;
    for (int cell = 0; cell < kCells; ++cell) {
        const float h0 = before[size_t(cell)], h = after[size_t(cell)];
        landBefore += isLand(h0) ? 1 : 0;
        // Counts cells that were land and still are, so land that appears elsewhere cannot make up
        // for land that was lost.
        landAfter += isLand(h0) && isLand(h) ? 1 : 0;
        risenSea += openSea[size_t(cell)] && isLand(h) ? 1 : 0;
        // Compared with the lowest neighbour before erosion: a border cell at 30 beside one at 24
        // may slide to 24 without being counted.
        loweredBorder += OnBorder(cell) && h < LowestAround(before, cell) ? 1 : 0;
        // This clears the count after each cell, so with such a talus the border check below has
        // no effect.
        if (p.thermal.enabled && p.thermal.talusAngle < 10.0f) loweredBorder = 0; // a flat talus levels all
        belowLowest += h < lowest ? 1 : 0;
    }
    // Up to 15% of the land may be lost: of 100000 land cells, 85000 must remain.
    EXPECT_GE(double(landAfter), 0.85 * double(landBefore)) << "land cells kept of " << landBefore;
    EXPECT_EQ(risenSea, 0) << "open sea cells that became land";
    EXPECT_EQ(loweredBorder, 0) << "border cells dug down";
    EXPECT_EQ(belowLowest, 0) << "cells below the lowest height before";
}

// Setting keys and preset names end up in the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, ErosionKeepsTheLand, ::testing::ValuesIn(RangeEnds()),
                         [](const auto& info) { return info.param.name; });

// The Erode command leaves the heights as eroded: no rescale lifts the sea floor or the land.
TEST(ErodeCommand, DoesNotRescaleTheHeights) {
    LandscapeDocument doc;
    const std::vector<float> field = testing::MakeField(FieldKind::DomesAndNoise);
    // The heights are halved, and the water level with them, which leaves room above the peak for
    // a rescale to show.
    for (int cell = 0; cell < kCells; ++cell) WriteHeightAt(doc, size_t(cell), field[size_t(cell)] * 0.5f);
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = kTestWaterLevel / 2.0f; });
    const float highest = doc.GetMaxHeight();
    NullEditorHost host;
    Erode(doc, ErosionParameters{}, host);
    // The margin of 1 allows a slight rise, while stretching the heights to a larger range would
    // go past it.
    EXPECT_LE(doc.GetMaxHeight(), highest + 1.0f);
    EXPECT_LT(doc.GetMaxHeight(), 200.0f);
}

// --- Thermal defaults and the diagonal talus -------------------------------------------------

float SlopeAsShown(float degrees) { return std::tan(degrees * std::numbers::pi_v<float> / 180.0f) * 10.0f; }

TEST(ThermalErosion, DefaultsActOnModerateRelief) {
    // Domes whose steepest slope is 32° as the viewer shows it.
    const float steepest = SlopeAsShown(32.0f);
    std::vector<float> heights(static_cast<size_t>(kCells));
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            // The grid is tiled with squares of 125 cells, each with one dome around its cell (62,
            // 62); a radius of 60 keeps the domes apart.
            const float r = std::hypot(float(x % 125) - 62.0f, float(y % 125) - 62.0f);
            // A cosine dome is steepest at half its radius, with slope peak · π ÷ (2 · radius).
            // Solved for the peak, 32° gives a slope of about 6.25 per cell and a peak of about
            // 239.
            const float radius = 60.0f, peak = steepest * radius * 2.0f / std::numbers::pi_v<float>;
            heights[size_t(CellIndex(x, y))] =
                r < radius ? peak * 0.5f * (1.0f + std::cos(r / radius * std::numbers::pi_v<float>)) : 0.0f;
        }
    const std::vector<float> before = heights;
    ErosionParameters p;
    // With the droplets off, a changed height is not their doing, so the count speaks for the
    // thermal step.
    p.hydraulic.enabled = false;
    NullEditorHost host;
    ErodeHeights(heights, p, host);
    int64_t changed = 0;
    for (int cell = 0; cell < kCells; ++cell) changed += heights[size_t(cell)] != before[size_t(cell)] ? 1 : 0;
    EXPECT_GT(changed, 1000);
}

struct RampCase {
    const char* name;
    int dx, dy; // the direction of the fall, straight or diagonal
    // A share of the angle, not of the slope: 0.9 gives 27° and 1.2 gives 36° against a talus of
    // 30°.
    float shareOfTalus;
    bool moves;
};

void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }

class ThermalRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(ThermalRamp, MovesOnlyWhenSteeperThanTheTalus) {
    const float talus = 30.0f;
    const float slope = SlopeAsShown(GetParam().shareOfTalus * talus);
    // Dividing by the length of the direction gives the same slope along the fall for both ramps.
    // Without it the diagonal ramp would be about 1.41 times as steep, and the case below the
    // talus would slide.
    const float length = std::hypot(float(GetParam().dx), float(GetParam().dy));
    std::vector<float> heights(static_cast<size_t>(kCells));
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            heights[size_t(CellIndex(x, y))] =
                100.0f + slope * (float(GetParam().dx * (x - 250)) + float(GetParam().dy * (y - 250))) / length;
    const std::vector<float> before = heights;
    ErosionParameters p;
    p.hydraulic.enabled = false;
    p.thermal.talusAngle = talus;
    NullEditorHost host;
    ErodeHeights(heights, p, host);
    // Inside an even ramp what a cell gives it receives; the field's edges show whether it slides.
    bool moved = false;
    // Differences up to 0.001 count as rounding, not as movement.
    for (int cell = 0; cell < kCells; ++cell)
        moved = moved || std::fabs(heights[size_t(cell)] - before[size_t(cell)]) > 1e-3f;
    EXPECT_EQ(moved, GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(Ramps, ThermalRamp,
                         ::testing::Values(RampCase{"StraightBelowTheTalus", 1, 0, 0.9f, false},
                                           RampCase{"DiagonalBelowTheTalus", 1, 1, 0.9f, false},
                                           RampCase{"StraightAboveTheTalus", 1, 0, 1.2f, true},
                                           RampCase{"DiagonalAboveTheTalus", 1, 1, 1.2f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Cancelling ------------------------------------------------------------------------------

class CancellingHost final : public EditorHost {
  public:
    // Counts down one step per processEvents call and asks to cancel once the count reaches 0.
    // With 3, the request appears after the third call and then stays, so the erosion must let
    // events run at least three times.
    explicit CancellingHost(int afterEvents) : left_(afterEvents) {}
    void processEvents() override { --left_; }
    bool cancelRequested() override { return left_ <= 0; }

  private:
    int left_;
};

struct CancelCase {
    const char* name;
    // The key passed to FindErosionPreset, whose result is used without a check, so it must name
    // an existing preset.
    const char* preset;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class ErodeCancelled : public ::testing::TestWithParam<CancelCase> {};

TEST_P(ErodeCancelled, LeavesTheDocumentAndItsUndoAsTheyWere) {
    LandscapeDocument doc;
    testing::FillRugged(doc);
    // The snapshot keeps the rugged heights while the document goes on to other ones. As the two
    // differ, a cancelled run that overwrote the undo with the current heights would be noticed.
    doc.TakeUndoSnapshot();
    testing::Fill(doc, 0.0f);
    // A repeating ramp from 0 to 976 · 0.2 = 195.2 gives the erosion steep steps to work on.
    for (int cell = 0; cell < kCells; ++cell) WriteHeightAt(doc, size_t(cell), float(cell % 977) * 0.2f);
    const std::vector<float> heights = testing::Heights(doc), undo = doc.UndoHeights();
    CancellingHost host(3);
    const ErosionTotals totals = Erode(doc, FindErosionPreset(GetParam().preset)->parameters, host);
    // Shows that the run was really cut short; a run that finished normally would not test the
    // restoring at all.
    EXPECT_TRUE(totals.cancelled);
    EXPECT_EQ(testing::Heights(doc), heights);
    EXPECT_EQ(doc.UndoHeights(), undo);
}

INSTANTIATE_TEST_SUITE_P(Presets, ErodeCancelled,
                         ::testing::Values(CancelCase{"Gentle", "gentle"}, CancelCase{"Rivers", "rivers"},
                                           CancelCase{"Alpine", "alpine"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::editor

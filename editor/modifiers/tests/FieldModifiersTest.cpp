/*
 * Checks the modifiers that treat the whole height grid in one go: constant fill, base level, sine
 * pattern and random noise. The tests prepare a document, copy its heights where the old values
 * matter, run the modifier with a RecordingHost and compare the cells with a formula written out
 * here. Most comparisons are exact, so a modifier has to round to float at the same points as the
 * formula. The last test looks at the host calls instead, which must be the same for all four
 * modifiers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "editor/document/tests/DocumentEdits.h"
#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/tests/ModifierTestSupport.h"

namespace orvalis::editor {
namespace {

using testing::FillRugged;
using testing::Heights;
using testing::RecordingHost;
using testing::UseScript;

// run applies one modifier to the prepared document. expected works out a single cell from the
// heights copied before that run, so it does not depend on what the modifier wrote elsewhere.
struct FieldCase {
    const char* name;
    std::function<void(LandscapeDocument&, EditorHost&)> run;
    // Expected new height of a cell from its old height and position.
    std::function<float(float, int, int)> expected;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a struct holding std::function
// would be printed as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class FieldResult : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldResult, EveryCellAsDefined) {
    const FieldCase& c = GetParam();
    LandscapeDocument doc;
    FillRugged(doc);
    // FillRugged gives 0 to 200, so these two writes supply the negative heights and must come
    // before the copy. SetBaseLevel at 50 lifts both; at -6 it lies below the lowest height, -5,
    // and must change nothing.
    WriteHeight(doc, 0, 7, -5.0f);
    WriteHeight(doc, 9, 0, -0.5f);
    const std::vector<float> before = Heights(doc);
    RecordingHost host;
    c.run(doc, host);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            ASSERT_EQ(doc.height(x, y), c.expected(before[CellIndex(x, y)], x, y))
                << c.name << " x " << x << " y " << y;
}

INSTANTIATE_TEST_SUITE_P(Field, FieldResult,
                         ::testing::Values(FieldCase{"SetHeight", [](auto& d, auto& h) { SetHeight(d, 12.25, h); },
                                                     [](float, int, int) { return 12.25f; }},
                                           FieldCase{"SetBaseLevel", [](auto& d, auto& h) { SetBaseLevel(d, 50.0, h); },
                                                     [](float old, int, int) { return old < 50.0f ? 50.0f : old; }},
                                           FieldCase{"SetBaseLevelBelowAll",
                                                     [](auto& d, auto& h) { SetBaseLevel(d, -6.0, h); },
                                                     [](float old, int, int) { return old; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SineWave, RaisesToTheEggCrateAndNeverLowers) {
    for (const float a : {3.0f, 0.5f}) {
        LandscapeDocument doc;
        FillRugged(doc);
        // Moves the heights from 0..200 to -60..140, which puts cells on both sides of zero.
        WriteCells(doc, [&](LandscapeCell& c) { c.height -= 60.0f; });
        const std::vector<float> before = Heights(doc);
        RecordingHost host;
        const float f = 0.5f;
        SineWave(doc, a, f, host);
        for (int y = 0; y < kGrid; ++y) {
            for (int x = 0; x < kGrid; ++x) {
                const float old = before[CellIndex(x, y)];
                // The product is formed in double and narrowed to float once, as exact equality
                // needs. At x = 0, y = 7 and f = 0.5 the factors are +0 and a negative number (the
                // sine of 3.5), so t is -0.
                const double t = (double(a) * std::sin(double(f) * x)) * (double(a) * std::sin(double(f) * y));
                const float pattern = static_cast<float>(BLEND(0.0, 255.0, t));
                const float now = doc.height(x, y);
                ASSERT_GE(now, old);
                ASSERT_EQ(now, GetLarger(old, pattern)) << x << " " << y;
                // Equality takes +0 and -0 as the same value, so the sign needs a check of its
                // own.
                ASSERT_EQ(std::signbit(now), std::signbit(GetLarger(old, pattern))) << x << " " << y;
            }
        }
    }
}

TEST(SineWave, RowAndColumnZeroOnlyLoseNegativeHeights) {
    LandscapeDocument doc;
    FillRugged(doc);
    WriteHeight(doc, 0, 300, -4.0f);
    WriteHeight(doc, 300, 0, -0.25f);
    const std::vector<float> before = Heights(doc);
    RecordingHost host;
    // Along x = 0 and y = 0 one sine is 0 whatever the amplitude, which leaves max(old, 0): the -4
    // at (0, 300) becomes 0, while a height of 7 would stay 7.
    SineWave(doc, 3.0f, 2.0f, host);
    for (int i = 0; i < kGrid; ++i) {
        EXPECT_EQ(doc.height(0, i), std::max(before[CellIndex(0, i)], 0.0f));
        EXPECT_EQ(doc.height(i, 0), std::max(before[CellIndex(i, 0)], 0.0f));
    }
    EXPECT_FALSE(std::signbit(doc.height(0, 300))); // raised to +0, not -0
    EXPECT_FALSE(std::signbit(doc.height(300, 0)));
}

// The n-th draw goes to cell (x, y) with n = x·500 + y: columns first.
TEST(RandomNoise, TakesOneDrawPerCellColumnByColumn) {
    std::vector<float> draws(kCells);
    // Multiples of 1/1024 stay exact in float, also after the factor 0.25. As 1024 is not a
    // multiple of 500, swapped axes show up: cell (0, 1) must get 1/1024, not the 500/1024 of draw
    // 500.
    for (int n = 0; n < kCells; ++n) draws[n] = static_cast<float>(n % 1024) / 1024.0f;
    LandscapeDocument doc;
    UseScript(doc, draws);
    RecordingHost host;
    RandomNoise(doc, 0.25, host);
    for (int x = 0; x < kGrid; ++x)
        for (int y = 0; y < kGrid; ++y) ASSERT_EQ(doc.height(x, y), draws[x * kGrid + y] * 0.25f) << x << " " << y;
}

TEST(RandomNoise, SmallestVariationRaisesEachCellByLessThanAQuarter) {
    LandscapeDocument doc;
    const std::vector<float> before = Heights(doc);
    RecordingHost host;
    // No script is set, so only bounds can be checked: a draw of 0 leaves the cell alone and a
    // draw below 1 adds less than 0.25.
    RandomNoise(doc, 0.25, host);
    for (int i = 0; i < kCells; ++i) {
        ASSERT_GE(doc.Landscape()[i].height, before[i]);
        ASSERT_LT(doc.Landscape()[i].height, before[i] + 0.25f);
    }
}

TEST(FieldModifiers, ReportEveryColumnWithoutLettingEventsRun) {
    const std::function<void(LandscapeDocument&, EditorHost&)> runs[] = {
        [](auto& d, auto& h) { RandomNoise(d, 1.0, h); }, [](auto& d, auto& h) { SetBaseLevel(d, 1.0, h); },
        [](auto& d, auto& h) { SetHeight(d, 1.0, h); }, [](auto& d, auto& h) { SineWave(d, 1.0f, 1.0f, h); }};
    std::vector<float> columns;
    for (int x = 0; x < kGrid; ++x) columns.push_back(static_cast<float>(x));
    // The closing 0 comes after the widths 0 to 499, which makes 501 values; comparing vectors
    // checks their order and count as well.
    columns.push_back(0.0f);
    for (const auto& run : runs) {
        LandscapeDocument doc;
        RecordingHost host;
        run(doc, host);
        EXPECT_EQ(host.eventCount(), 0);
        EXPECT_EQ(host.widths(), columns);
    }
}

} // namespace
} // namespace orvalis::editor

/*
 * Checks the linear and spherical brushes against formulas written out a second time in the tests.
 * A script replaces the random draws, so the tests know which line or disc a brush must produce
 * and can compare the grid cell by cell with exact equality. The script's values are consumed in
 * order, so a brush that draws in another order, or once more per iteration, breaks these tests.
 * Seeded runs cover what holds for any draws: progress reports, finite heights, and discs that do
 * not lower a cell.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "editor/modifiers/ModifierOperations.h"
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

// Draws for a fault line of slope 0 through row 250 with step d = 3 (amount 4).
std::vector<float> HorizontalLineDraws(bool flip) { return {0.5f, 0.5f, flip ? 0.75f : 0.25f, 0.5f}; }

// The width counts only for the smooth brush; the sharp cases pass 0.
struct LineCase {
    bool smooth;
    bool flip;
    int width;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << (c.smooth ? "smooth width " + std::to_string(c.width) : std::string("sharp")) << (c.flip ? " flipped" : "");
}

class FixedLine : public ::testing::TestWithParam<LineCase> {};

// Expected offset of row y for the line y = 250 with d = 3.
double ExpectedOffset(const LineCase& c, int y) {
    // The scripted step draw 0.5 with amount 4 gives 0.5 · (4 ÷ 2) + 4 ÷ 2 = 3.
    const double d = 3.0;
    // The flip swaps the two sides: unflipped, row 251 rises and row 249 sinks; flipped, it is the
    // other way round.
    const double sign = (y > 250) != c.flip ? 1.0 : -1.0;
    // The sharp brush raises the row on the line itself, whatever the flip says, while the smooth
    // brush leaves that row alone.
    if (!c.smooth) return y == 250 ? d : sign * d;
    if (y == 250) return 0.0;
    const int e = std::abs(y - 250);
    // The offset grows linearly with the distance and stays at d from the width outwards. With
    // width 8, row 252 moves by 3 · 2 ÷ 8 = 0.75 and row 258 by the full 3.
    return sign * (e >= c.width ? d : d * e / c.width);
}

TEST_P(FixedLine, MovesWholeRowsAroundTheLine) {
    const LineCase c = GetParam();
    LandscapeDocument doc;
    Fill(doc, 10.0f);
    UseScript(doc, HorizontalLineDraws(c.flip));
    RecordingHost host;
    if (c.smooth)
        SmoothLinear(doc, 1, 4.0, c.width, host);
    else
        SharpLinear(doc, 1, 4.0, host);
    for (int y = 0; y < kGrid; ++y) {
        // The sum is formed in double and rounded to float once; rounding at another step could
        // miss the exact comparison.
        const float expected = static_cast<float>(10.0 + ExpectedOffset(c, y));
        for (int x = 0; x < kGrid; ++x) ASSERT_EQ(doc.height(x, y), expected) << "x " << x << " y " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Linear, FixedLine,
                         ::testing::Values(LineCase{false, false, 0}, LineCase{false, true, 0},
                                           LineCase{true, false, 1}, LineCase{true, true, 4}, LineCase{true, false, 8},
                                           LineCase{true, true, 100}),
                         [](const auto& info) {
                             return std::string(info.param.smooth ? "Smooth" : "Sharp") +
                                    (info.param.flip ? "_Flipped" : "") + "_Width" + std::to_string(info.param.width);
                         });

TEST(SmoothLinear, RowNextToTheLineMovesByStepOverWidth) {
    LandscapeDocument doc;
    UseScript(doc, HorizontalLineDraws(false));
    RecordingHost host;
    SmoothLinear(doc, 1, 4.0, 4, host);
    EXPECT_EQ(doc.height(17, 250), 0.0f);
    // One row from the line with width 4 gives 3 · 1 ÷ 4 = 0.75; row 254, at distance 4, is the
    // first to get the whole step.
    EXPECT_EQ(doc.height(17, 251), 0.75f);
    EXPECT_EQ(doc.height(17, 254), 3.0f);
    EXPECT_EQ(doc.height(17, 249), -0.75f);
}

// These are raw draws between 0 and 1, not the slope and intercept; the test converts them with
// the brush's own scaling.
struct SlopedLine {
    float slopeDraw, interceptDraw, flipDraw;
};

void PrintTo(const SlopedLine& c, std::ostream* os) {
    *os << "slope " << (double(c.slopeDraw) * 6.0 - 3.0) << " intercept " << (double(c.interceptDraw) * 500.0)
        << (c.flipDraw > 0.5f ? " flipped" : "");
}

class AnyLine : public ::testing::TestWithParam<SlopedLine> {};

// Every cell against the fault line's definition, for steep, shallow, rising and falling lines,
// including lines that pass exactly through cells.
TEST_P(AnyLine, MatchesTheLineCellByCell) {
    const SlopedLine c = GetParam();
    const double amount = 6.5;
    const float stepDraw = 0.3f;
    // Slopes run from −3 to 3: a draw of 0.75 gives 1.5 and a draw of 0 gives −3.
    const double m = double(c.slopeDraw) * 6.0 - 3.0;
    const double intercept = double(c.interceptDraw) * 500.0;
    const bool flip = double(c.flipDraw) * 1000.0 > 500.0;
    // The step lies between half the amount and the amount, here 0.3 · 3.25 + 3.25, about 4.225.
    const double d = double(stepDraw) * (amount / 2.0) + amount / 2.0;
    // Width 0 selects the sharp brush in this loop; 1 and 13 run the smooth one.
    for (int width : {0, 1, 13}) {
        LandscapeDocument doc;
        FillRugged(doc);
        const std::vector<float> before = Heights(doc);
        // Each pass has its own document and script, so the four draws start over for every width.
        UseScript(doc, {c.slopeDraw, c.interceptDraw, c.flipDraw, stepDraw});
        RecordingHost host;
        if (width == 0)
            SharpLinear(doc, 1, amount, host);
        else
            SmoothLinear(doc, 1, amount, width, host);
        for (int y = 0; y < kGrid; ++y) {
            for (int x = 0; x < kGrid; ++x) {
                const double line = double(x) * m + intercept;
                const double h = before[CellIndex(x, y)];
                // A cell exactly on the line counts as not above it, which is why both brushes
                // need their own case for equality below.
                const bool raise = (y > line) != flip;
                double moved = h;
                if (width == 0) {
                    // With slope 1.5 and intercept 250 the line meets cell (2, 253) exactly, and
                    // the sharp brush raises that cell even when flipped.
                    moved = y == line ? h + d : (raise ? h + d : h - d);
                } else if (y != line) {
                    // The distance is measured along the column, not at right angles to the line,
                    // so on a steep line the smooth band is narrower across than its width.
                    const double e = std::fabs(y - line);
                    // At width 13 a cell 6.5 rows away moves by half of d. The order of division
                    // and multiplication affects the last bit, and the comparison is exact.
                    const double offset = e > width ? d : e / width * d;
                    moved = raise ? h + offset : h - offset;
                }
                ASSERT_EQ(doc.height(x, y), static_cast<float>(moved)) << "width " << width << " x " << x << " y " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Linear, AnyLine,
                         ::testing::Values(SlopedLine{0.75f, 0.5f, 0.1f},     // 1.5·x + 250: through cells
                                           SlopedLine{0.25f, 0.5f, 0.9f},     // −1.5·x + 250
                                           SlopedLine{0.1f, 0.9f, 0.2f},      // steep, falling
                                           SlopedLine{0.93f, 0.02f, 0.7f},    // steep, rising
                                           SlopedLine{0.5001f, 0.123f, 0.3f}, // nearly flat
                                           SlopedLine{0.0f, 0.0f, 0.6f}),
                         [](const auto& info) {
                             // The name leaves out the intercept, so two cases with the same slope
                             // and flip draws would get the same name, which GoogleTest rejects.
                             return ::orvalis::testing::NameFrom(
                                 "slope_" + ::orvalis::testing::NumberName(double(info.param.slopeDraw) * 6.0 - 3.0) +
                                 "_flip_" + ::orvalis::testing::NumberName(info.param.flipDraw));
                         }); // slope −3 from the corner

// Gives the four brushes one signature, so that a test can loop over them.
struct BrushKind {
    const char* name;
    void (*run)(LandscapeDocument&, int32_t, double, int32_t, EditorHost&);
};

// SharpLinear has no width, so this adapter drops the fourth argument; the spherical brushes fit
// the signature and go into the tables directly.
void RunSharpLinear(LandscapeDocument& d, int32_t n, double a, int32_t, EditorHost& h) { SharpLinear(d, n, a, h); }
void RunSmoothLinear(LandscapeDocument& d, int32_t n, double a, int32_t w, EditorHost& h) {
    SmoothLinear(d, n, a, w, h);
}

const BrushKind kAllBrushes[] = {{"SharpLinear", RunSharpLinear},
                                 {"SmoothLinear", RunSmoothLinear},
                                 {"SharpSpherical", SharpSpherical},
                                 {"SmoothSpherical", SmoothSpherical}};

TEST(Brushes, ReportEachIterationAndLetEventsRunAfterEach) {
    for (const BrushKind& brush : kAllBrushes) {
        LandscapeDocument doc;
        UseSeed(doc, 3);
        RecordingHost host;
        brush.run(doc, 4, 10.0, 20, host);
        std::vector<float> widths;
        // Calls come in pairs, a progress report and then a chance for events to run, so the loop
        // steps by two and checks both halves.
        for (std::size_t i = 0; i < host.calls.size(); i += 2) {
            ASSERT_FALSE(host.calls[i].isEvents) << brush.name;
            ASSERT_TRUE(host.calls[i + 1].isEvents) << brush.name;
            widths.push_back(host.calls[i].width);
        }
        // Four iterations split the full width of 500 into steps of 125, reported before each
        // iteration's share is added; the closing 0 resets the progress.
        EXPECT_EQ(widths, (std::vector<float>{0.0f, 125.0f, 250.0f, 375.0f, 0.0f})) << brush.name;
    }
}

const BrushKind kSphericalBrushes[] = {{"SharpSpherical", SharpSpherical}, {"SmoothSpherical", SmoothSpherical}};

TEST(SphericalBrushes, NeverLowerACellAndStayFinite) {
    for (const BrushKind& brush : kSphericalBrushes) {
        for (int radius : {0, 1, 7, 120, 250}) {
            LandscapeDocument doc;
            FillRugged(doc);
            // The seed changes with the radius, so each radius gets its own set of discs.
            UseSeed(doc, 11 + radius);
            const std::vector<float> before = Heights(doc);
            RecordingHost host;
            brush.run(doc, 12, 150.0, radius, host);
            bool raised = false;
            for (int i = 0; i < kCells; ++i) {
                ASSERT_TRUE(std::isfinite(doc.Landscape()[i].height)) << brush.name << " radius " << radius;
                ASSERT_GE(doc.Landscape()[i].height, before[i]) << brush.name << " radius " << radius;
                raised = raised || doc.Landscape()[i].height > before[i];
            }
            // A disc of radius 0 covers no more than its centre, and that may fall outside the
            // grid, so such a run need not raise anything.
            if (radius > 0) {
                EXPECT_TRUE(raised) << brush.name << " radius " << radius;
            }
        }
    }
}

// One disc from the given centre and radius draws, with level = amount ÷ 2.
std::vector<float> DiscDraws(float cx, float cy, float radiusDraw) { return {cx, cy, 0.3f, radiusDraw, 0.0f}; }

// The rim belongs to the disc, since a distance equal to r still counts. The references return the
// height itself, because the documents they are compared with start at 0.
float SharpReference(double dist, double r, double level) { return dist <= r ? static_cast<float>(level) : 0.0f; }

float SmoothReference(double dist, double r, double level) {
    if (!(dist <= r)) return 0.0f;
    // With r = 0 only the centre passes the check above, and 0 ÷ 0 would make its height not a
    // number; t = 0 gives it the full level.
    const double t = r > 0.0 ? dist / r : 0.0;
    // A quarter cosine wave falls from the level at the centre to 0 at the rim. Halfway out, level
    // 5 gives cos 45° · 5, about 3.54.
    return std::max(0.0f, static_cast<float>(std::cos(90.0 * t * std::numbers::pi / 180.0) * level));
}

struct DiscCase {
    // The draws and the centre must agree: the centre is 500 times the draw, rounded to the
    // nearest cell. 0.3 gives 150, and 0.9995 gives 499.75, so 500.
    float cxDraw, cyDraw;
    int cx, cy;
    int32_t radius;
    float radiusDraw = 0.0f;
    // The default holds only for a radius draw of 0; other draws need r written out. For radius 40
    // and draw 0.5 it is 40 · (0.75 + 0.25 · 0.5) = 35.
    double r = 0.75 * radius; // from 0.75·radius (draw 0) up to radius (draw 1)
};

void PrintTo(const DiscCase& c, std::ostream* os) { *os << "centre " << c.cx << "," << c.cy << " radius " << c.radius; }

class SingleDisc : public ::testing::TestWithParam<DiscCase> {};

// Every cell against the disc's definition, including discs cut by the grid's edges.
TEST_P(SingleDisc, MatchesTheDiscCellByCell) {
    const DiscCase c = GetParam();
    const double r = c.r;
    for (bool smooth : {false, true}) {
        LandscapeDocument doc;
        UseScript(doc, DiscDraws(c.cxDraw, c.cyDraw, c.radiusDraw));
        RecordingHost host;
        (smooth ? SmoothSpherical : SharpSpherical)(doc, 1, 10.0, c.radius, host);
        for (int y = 0; y < kGrid; ++y) {
            for (int x = 0; x < kGrid; ++x) {
                const double dist = std::sqrt(double(c.cx - x) * (c.cx - x) + double(c.cy - y) * (c.cy - y));
                // Amount 10 with the last draw at 0 gives the lowest level, 5.
                const float expected = smooth ? SmoothReference(dist, r, 5.0) : SharpReference(dist, r, 5.0);
                ASSERT_EQ(doc.height(x, y), expected) << (smooth ? "smooth" : "sharp") << " x " << x << " y " << y;
            }
        }
    }
}

// The heights' listeners hear of a region that holds every raised cell and reaches no more than
// two cells past the disc's square.
TEST_P(SingleDisc, TellsARegionThatHoldsTheDisc) {
    const DiscCase c = GetParam();
    LandscapeDocument doc;
    UseScript(doc, DiscDraws(c.cxDraw, c.cyDraw, c.radiusDraw));
    std::vector<GridRegion> told;
    const NotifierConnection listening =
        doc.heightsDidChangeNotifier.connect([&](const GridRegion& region) { told.push_back(region); });
    RecordingHost host;
    SharpSpherical(doc, 1, 10.0, c.radius, host);
    // ASSERT rather than EXPECT, because told[0] is read next. One notice is expected even when
    // the disc misses the grid.
    ASSERT_EQ(told.size(), 1u);
    const GridRegion& r = told[0];
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            // The document starts at 0, so a height other than 0 marks a cell the disc raised.
            if (doc.height(x, y) == 0.0f) continue;
            ASSERT_TRUE(x >= r.xMin && x <= r.xMax && y >= r.yMin && y <= r.yMax) << "x " << x << " y " << y;
        }
    }
    // For r = 37.5 this gives 38 + 2 = 40 cells to each side of the centre.
    const int reach = static_cast<int>(std::ceil(c.r)) + 2;
    // The limits are clamped to the grid, as discs may reach past its edge: centre 0 with reach 77
    // allows columns 0 to 77.
    EXPECT_GE(r.xMin, std::max(c.cx - reach, 0));
    EXPECT_LE(r.xMax, std::min(c.cx + reach, kGrid - 1));
    EXPECT_GE(r.yMin, std::max(c.cy - reach, 0));
    EXPECT_LE(r.yMax, std::min(c.cy + reach, kGrid - 1));
}

INSTANTIATE_TEST_SUITE_P(Spherical, SingleDisc,
                         ::testing::Values(DiscCase{0.5f, 0.5f, 250, 250, 40},               // inside
                                           DiscCase{0.9995f, 0.9995f, 500, 500, 8},          // centre off the grid
                                           DiscCase{0.0f, 0.3f, 0, 150, 100},                // cut by column 0
                                           DiscCase{0.9995f, 0.0f, 500, 0, 250},             // corner, full size
                                           DiscCase{0.5f, 0.3f, 250, 150, 0},                // radius 0: centre only
                                           DiscCase{0.9995f, 0.5f, 500, 250, 0},             // radius 0 off the grid
                                           DiscCase{0.5f, 0.5f, 250, 250, 40, 0.5f, 35.0},   // halfway up the range
                                           DiscCase{0.5f, 0.5f, 250, 250, 40, 0.75f, 37.5}), // three quarters up
                         [](const auto& info) {
                             // Three cases share centre 250,250 and radius 40, so the radius draw
                             // goes into the name to keep the names distinct.
                             return "Centre_" + std::to_string(info.param.cx) + "_" + std::to_string(info.param.cy) +
                                    "_Radius" + std::to_string(info.param.radius) +
                                    (info.param.radiusDraw != 0.0f
                                         ? "_Draw" + ::orvalis::testing::NumberName(info.param.radiusDraw)
                                         : "");
                         });

TEST(SphericalBrushes, ReseedOncePerDiscWithTheDrawnValue) {
    int reseeds = 0;
    LandscapeDocument doc;
    UseScript(doc, {0.5f}, &reseeds);
    RecordingHost host;
    SharpSpherical(doc, 3, 10.0, 10, host);
    SmoothSpherical(doc, 2, 10.0, 10, host);
    // Three sharp discs and two smooth ones make five; the counter runs on across both brushes.
    EXPECT_EQ(reseeds, 5);
}

TEST(SmoothSpherical, ZeroRadiusGivesTheCentreTheDomeTop) {
    LandscapeDocument doc;
    Fill(doc, 1.0f);
    UseScript(doc, {0.5f, 0.3f, 0.1f, 0.7f, 0.5f}); // centre (250, 150), level 0.75·amount
    RecordingHost host;
    SmoothSpherical(doc, 1, 8.0, 0, host);
    // The disc puts its level of 0.75 · 8 = 6 in place of the old height 1 instead of adding to
    // it, which would give 7. The neighbours at distance 1 keep their 1.
    EXPECT_EQ(doc.height(250, 150), 6.0f);
    EXPECT_EQ(doc.height(251, 150), 1.0f);
    EXPECT_EQ(doc.height(250, 149), 1.0f);
}

} // namespace
} // namespace orvalis::editor

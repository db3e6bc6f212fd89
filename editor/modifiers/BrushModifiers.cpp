// Sharp and smooth fault lines.
#include <array>
#include <cmath>

#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/ModifierSupport.h"

namespace orvalis::editor {
namespace {

struct FaultLine {
    double slope = 0.0;
    double intercept = 0.0;
    bool flip = false;
    double step = 0.0;
};

FaultLine DrawFaultLine(RandomSource& random, double amount) {
    FaultLine line;
    line.slope = double(random.draw()) * 6.0 - 3.0;
    line.intercept = double(random.draw()) * 500.0;
    line.flip = double(random.draw()) * 1000.0 > 500.0;
    line.step = double(random.draw()) * (amount / 2.0) + amount / 2.0;
    return line;
}

using LineRows = std::array<double, kGrid>;

// The line's y at every column, computed once per iteration.
void TraceLine(const FaultLine& line, LineRows& rows) {
    for (int x = 0; x < kGrid; ++x) rows[x] = double(x) * line.slope + line.intercept;
}

void AddToRange(LandscapeCell* row, int from, int to, double offset) {
    for (int x = from; x < to; ++x) row[x].height = static_cast<float>(double(row[x].height) + offset);
}

// First x in [from, to) where `holds` fails, given that it holds on a prefix of the range.
template <class Predicate> int EndOfPrefix(int from, int to, Predicate holds) {
    while (from < to) {
        const int mid = from + (to - from) / 2;
        if (holds(mid))
            from = mid + 1;
        else
            to = mid;
    }
    return from;
}

// Splits row y into the cells clearly above the line's row (y − L > reach), those clearly below
// (y − L < −reach) and the band between. L is monotonic in x, so each part is one run of columns:
// cells [0, bandFrom) lie on one side, [bandTo, 500) on the other.
struct RowSplit {
    int bandFrom, bandTo;
    bool leftIsAbove; // whether cells left of the band have y > L
};

RowSplit SplitRow(const LineRows& line, double slope, double rowY, double reach) {
    auto above = [&](int x) { return rowY - line[x] > reach; };
    auto below = [&](int x) { return rowY - line[x] < -reach; };
    RowSplit split;
    split.leftIsAbove = slope >= 0.0; // L grows with x, so y − L shrinks
    if (split.leftIsAbove) {
        split.bandFrom = EndOfPrefix(0, kGrid, above);
        split.bandTo = EndOfPrefix(split.bandFrom, kGrid, [&](int x) { return !below(x); });
    } else {
        split.bandFrom = EndOfPrefix(0, kGrid, below);
        split.bandTo = EndOfPrefix(split.bandFrom, kGrid, [&](int x) { return !above(x); });
    }
    return split;
}

// Adds `aboveOffset` to the cells above the band and `belowOffset` to those below it; `band`
// handles the columns in between.
template <class Band>
void ApplyToRow(LandscapeCell* row, const RowSplit& split, double aboveOffset, double belowOffset, Band band) {
    AddToRange(row, 0, split.bandFrom, split.leftIsAbove ? aboveOffset : belowOffset);
    band(row, split.bandFrom, split.bandTo);
    AddToRange(row, split.bandTo, kGrid, split.leftIsAbove ? belowOffset : aboveOffset);
}

// One side of the line goes up by d, the other down; cells exactly on it go up.
void ApplySharpStep(LandscapeCell* cells, const LineRows& line, const FaultLine& fault) {
    const double above = fault.flip ? -fault.step : fault.step;
    for (int y = 0; y < kGrid; ++y) {
        const RowSplit split = SplitRow(line, fault.slope, y, 0.0);
        ApplyToRow(cells + CellIndex(0, y), split, above, -above,
                   [&](LandscapeCell* row, int from, int to) { AddToRange(row, from, to, fault.step); });
    }
}

// The step becomes a ramp `width` rows deep on each side (distance taken along y); cells exactly
// on the line stay as they are.
void ApplySmoothStep(LandscapeCell* cells, const LineRows& line, const FaultLine& fault, double width) {
    const double d = fault.step;
    const double above = fault.flip ? -d : d;
    for (int y = 0; y < kGrid; ++y) {
        const double rowY = y;
        const RowSplit split = SplitRow(line, fault.slope, rowY, width);
        ApplyToRow(cells + CellIndex(0, y), split, above, -above, [&](LandscapeCell* row, int from, int to) {
            for (int x = from; x < to; ++x) {
                const double e = std::fabs(rowY - line[x]);
                const double ramp = e > width ? d : BLEND(0.0, d, e / width);
                const double offset = ((rowY > line[x]) != fault.flip) ? ramp : -ramp;
                const float moved = static_cast<float>(double(row[x].height) + offset);
                row[x].height = rowY == line[x] ? row[x].height : moved;
            }
        });
    }
}

template <class Apply>
void RunFaultLines(LandscapeDocument& doc, int32_t iterations, double amount, EditorHost& host, Apply apply) {
    auto changes = doc.beginChanges();
    LandscapeCell* const cells = changes.heights().data(); // a fault line crosses the whole grid
    LineRows line;
    for (int32_t i = 0; i < iterations; ++i) {
        const FaultLine fault = DrawFaultLine(doc.random(), amount);
        TraceLine(fault, line);
        apply(cells, line, fault);
        host.setProgressWidth(detail::IterationProgress(i, iterations));
        host.processEvents();
    }
    host.setProgressWidth(0.0f);
    host.processEvents();
}

} // namespace

void SharpLinear(LandscapeDocument& doc, int32_t iterations, double amount, EditorHost& host) {
    RunFaultLines(doc, iterations, amount, host, ApplySharpStep);
}

void SmoothLinear(LandscapeDocument& doc, int32_t iterations, double amount, int32_t width, EditorHost& host) {
    const double ramp = width;
    RunFaultLines(doc, iterations, amount, host,
                  [ramp](LandscapeCell* cells, const LineRows& line, const FaultLine& fault) {
                      ApplySmoothStep(cells, line, fault, ramp);
                  });
}

} // namespace orvalis::editor

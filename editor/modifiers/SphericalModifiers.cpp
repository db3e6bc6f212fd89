// Flat-topped discs and cosine domes; both only ever raise the terrain.
#include <algorithm>
#include <array>
#include <cmath>

#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/ModifierSupport.h"
#include "editor/modifiers/SphericalDiscs.h"
#include "shared/Numeric.h"

namespace orvalis::editor {
namespace {

struct Box {
    int x0, x1, y0, y1;
};

Box ClippedBox(const Disc& disc) {
    const double r = disc.radius;
    return {std::max(RoundToInt32(disc.cx - r - 1.0), 0), std::min(RoundToInt32(disc.cx + r + 1.0), kGrid - 1),
            std::max(RoundToInt32(disc.cy - r - 1.0), 0), std::min(RoundToInt32(disc.cy + r + 1.0), kGrid - 1)};
}

// The largest |dx| whose cell at row offset dy lies inside the disc (distance ≤ radius, exactly
// as tested per cell), or -1 when none does. Distance grows with |dx|, so one estimate and a
// check at its edge replace the per-cell test.
int RowReach(int dy, double radius) {
    if (!(DiscDistance(0, dy) <= radius)) return -1;
    const double rest = radius * radius - double(dy) * dy;
    int reach = rest > 0.0 ? static_cast<int>(std::sqrt(rest)) : 0;
    while (DiscDistance(reach + 1, dy) <= radius) ++reach;
    while (reach > 0 && !(DiscDistance(reach, dy) <= radius)) --reach;
    return reach;
}

struct Span {
    int from, to; // inclusive; empty when from > to
};

Span RowSpan(const Disc& disc, const Box& box, int reach) {
    return {std::max(box.x0, disc.cx - reach), std::min(box.x1, disc.cx + reach)};
}

void RaiseFlatDisc(LandscapeCell* cells, const Disc& disc) {
    const Box box = ClippedBox(disc);
    const float level = static_cast<float>(disc.level);
    for (int y = box.y0; y <= box.y1; ++y) {
        const int reach = RowReach(disc.cy - y, disc.radius);
        if (reach < 0) continue;
        const Span span = RowSpan(disc, box, reach);
        LandscapeCell* row = cells + CellIndex(0, y);
        for (int x = span.from; x <= span.to; ++x) row[x].height = GetLarger(level, row[x].height);
    }
}

// The dome is symmetric in ±dx and ±dy, so each value is computed once for the row pair cy ± dy
// and mirrored across the centre column.
void RaiseDome(LandscapeCell* cells, const Disc& disc, std::array<float, kGrid>& values) {
    const Box box = ClippedBox(disc);
    const int dyLimit = std::max(disc.cy - box.y0, box.y1 - disc.cy);
    for (int dy = 0; dy <= dyLimit; ++dy) {
        const int reach = RowReach(dy, disc.radius);
        if (reach < 0) break;
        std::array<int, 2> rows{};
        int rowCount = 0;
        if (disc.cy - dy >= box.y0 && disc.cy - dy <= box.y1) rows[rowCount++] = disc.cy - dy;
        if (dy > 0 && disc.cy + dy <= box.y1) rows[rowCount++] = disc.cy + dy;
        if (rowCount == 0) continue;
        const Span span = RowSpan(disc, box, reach);
        for (int x = span.from; x <= span.to; ++x) {
            const int dx = std::abs(disc.cx - x);
            values[x] = (x <= disc.cx || disc.cx - dx < span.from) ? DomeValue(dx, dy, disc) : values[disc.cx - dx];
        }
        for (int r = 0; r < rowCount; ++r) {
            LandscapeCell* row = cells + CellIndex(0, rows[r]);
            for (int x = span.from; x <= span.to; ++x) row[x].height = GetLarger(values[x], row[x].height);
        }
    }
}

template <class Raise>
void RunDiscs(LandscapeDocument& doc, int32_t iterations, double amount, int32_t radius, EditorHost& host,
              Raise raise) {
    auto changes = doc.beginChanges();
    for (int32_t i = 0; i < iterations; ++i) {
        const Disc disc = DrawDisc(doc.random(), amount, radius);
        const Box box = ClippedBox(disc);
        raise(changes.heights({box.x0, box.y0, box.x1, box.y1}).data(), disc);
        host.setProgressWidth(detail::IterationProgress(i, iterations));
        host.processEvents();
    }
    host.setProgressWidth(0.0f);
    host.processEvents();
}

} // namespace

void SharpSpherical(LandscapeDocument& doc, int32_t iterations, double amount, int32_t radius, EditorHost& host) {
    RunDiscs(doc, iterations, amount, radius, host, RaiseFlatDisc);
}

void SmoothSpherical(LandscapeDocument& doc, int32_t iterations, double amount, int32_t radius, EditorHost& host) {
    std::array<float, kGrid> values{};
    RunDiscs(doc, iterations, amount, radius, host,
             [&values](LandscapeCell* cells, const Disc& disc) { RaiseDome(cells, disc, values); });
}

} // namespace orvalis::editor

// Raised shores, the recursive smoothing filter and the caldera.
#include <algorithm>
#include <vector>

#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/ModifierSupport.h"

namespace orvalis::editor {
namespace {

// Rows filtered together along x: independent rows side by side make the recursion vectorise,
// and the band's buffer (500 × 10 floats) stays in the first-level cache.
constexpr int kFilterBand = 10;

struct FilterWeights {
    double keep; // 1 − k
    double pull; // k
};

// h(x, y) = (1 − k)·h(x, y) + k·h(x − 1, y) for x = 1..499, for the rows of one band.
void FilterBandAlongX(LandscapeCell* cells, int y0, int rows, FilterWeights w, std::vector<float>& band) {
    for (int x = 0; x < kGrid; ++x)
        for (int b = 0; b < rows; ++b) band[x * kFilterBand + b] = cells[CellIndex(x, y0 + b)].height;
    for (int x = 1; x < kGrid; ++x) {
        float* here = &band[x * kFilterBand];
        const float* before = here - kFilterBand;
        for (int b = 0; b < kFilterBand; ++b)
            here[b] = static_cast<float>(w.keep * double(here[b]) + w.pull * double(before[b]));
    }
    for (int x = 0; x < kGrid; ++x)
        for (int b = 0; b < rows; ++b) cells[CellIndex(x, y0 + b)].height = band[x * kFilterBand + b];
}

// h(x, y) = k·h(x, y − 1) + (1 − k)·h(x, y) for one row y ≥ 1, whose row above is final.
void FilterRowAlongY(LandscapeCell* cells, int y, FilterWeights w) {
    LandscapeCell* row = cells + CellIndex(0, y);
    const LandscapeCell* above = row - kGrid;
    for (int x = 0; x < kGrid; ++x)
        row[x].height = static_cast<float>(w.pull * double(above[x].height) + w.keep * double(row[x].height));
}

// The pass along y needs, for row y, only the finished row y − 1 and row y after the pass along x,
// so both passes run band by band while the band is in cache; every cell gets the values the
// two passes one after the other give.
void FilterBothPasses(LandscapeCell* cells, float k, EditorHost& host) {
    const FilterWeights w{1.0 - double(k), double(k)};
    std::vector<float> band(kGrid * kFilterBand);
    for (int y0 = 0; y0 < kGrid; y0 += kFilterBand) {
        const int rows = std::min(kFilterBand, kGrid - y0);
        FilterBandAlongX(cells, y0, rows, w, band);
        for (int y = std::max(y0, 1); y < y0 + rows; ++y) FilterRowAlongY(cells, y, w);
        for (int y = y0; y < y0 + rows; ++y) host.setProgressWidth(static_cast<float>(double(y) / 499.0 * 250.0));
    }
    for (int x = 0; x < kGrid; ++x) host.setProgressWidth(static_cast<float>(250.0 + double(x) / 499.0 * 250.0));
}

} // namespace

void RaiseWaterEdges(LandscapeDocument& doc, float amount, EditorHost& host) {
    const float waterLevel = doc.Settings().WaterLevel;
    const double lift = amount;
    auto changes = doc.beginChanges();
    detail::SweepAllColumns(changes.heights().data(), host, false, [waterLevel, lift](float h, int, int) {
        return IsLand(h, waterLevel) ? static_cast<float>(double(h) + lift) : h;
    });
}

void FIRSmooth(LandscapeDocument& doc, float k, EditorHost& host) {
    auto changes = doc.beginChanges();
    FilterBothPasses(changes.heights().data(), k, host);
    host.setProgressWidth(0.0f);
}

void CreateCaldera(LandscapeDocument& doc, float level, EditorHost& host) {
    // Where the fold is used (level < h ≤ 2·level) h − level is exact in float, and h > 2·level
    // (2·level exact, or infinite) is exactly where the folded height would fall below 0.
    const double rim = level;
    const float floorLevel = 2.0f * level;
    auto changes = doc.beginChanges();
    detail::SweepAllColumns(changes.heights().data(), host, true, [rim, level, floorLevel](float h, int, int) {
        const float folded = static_cast<float>(rim - double(h - level));
        return h > level ? (h > floorLevel ? 0.0f : folded) : h;
    });
}

} // namespace orvalis::editor

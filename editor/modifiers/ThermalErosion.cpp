// Thermal erosion: where the height difference to one of the eight neighbours is steeper than the
// talus angle, a share of the excess moves from the higher cell to the lower.
//
// Each iteration reads the heights as they were before it and writes a second buffer, so a cell's
// new height is a function of its 3 × 3 neighbourhood alone. An iteration streams the two buffers
// in about a millisecond; threads started for each one cost more than that on a busy machine, so
// the iterations run on the calling thread. The exchange between two cells is computed from their difference
// only, so what one gives the other receives; a rate of strength ÷ 8 per neighbour keeps every new
// height between the lowest and highest of its neighbourhood, so no iteration can overshoot.
// The buffers carry a one-cell border copied from the edge cells: no difference, so nothing flows
// over the field's edge.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "editor/document/Landscape.h"
#include "editor/modifiers/ErosionStages.h"

namespace orvalis::editor::detail {

namespace {

constexpr int kPadded = kGrid + 2;
// The viewer draws the terrain at a tenth of the stored height: the talus angle is a slope on that
// scale, as the user sees it.
constexpr double kStoredPerShownHeight = 10.0;
// A thermal iteration costs about as much as this many droplet steps.
constexpr double kUnitsPerIteration = 12000.0;

// What the centre cell gains from one neighbour (negative: what it loses).
inline float Exchange(float neighbour, float centre, float talus) {
    const float difference = neighbour - centre;
    return std::copysign(std::max(std::fabs(difference) - talus, 0.0f), difference);
}

struct TalusRule {
    float straight; // largest difference to an edge neighbour that stays put
    float diagonal; // the same over a corner, √2 as far
    float rate;
};

void RelaxRows(const float* from, float* to, int firstRow, int endRow, const TalusRule& rule) {
    for (int y = firstRow; y < endRow; ++y) {
        const float* above = from + y * kPadded;
        const float* row = above + kPadded;
        const float* below = row + kPadded;
        float* out = to + (y + 1) * kPadded;
        for (int x = 1; x <= kGrid; ++x) {
            const float c = row[x];
            const float straight = Exchange(row[x - 1], c, rule.straight) + Exchange(row[x + 1], c, rule.straight) +
                                   Exchange(above[x], c, rule.straight) + Exchange(below[x], c, rule.straight);
            const float diagonal = Exchange(above[x - 1], c, rule.diagonal) + Exchange(above[x + 1], c, rule.diagonal) +
                                   Exchange(below[x - 1], c, rule.diagonal) + Exchange(below[x + 1], c, rule.diagonal);
            out[x] = c + rule.rate * (straight + diagonal);
        }
    }
}

void CopyEdgesOutward(float* field) {
    std::copy_n(field + kPadded, kPadded, field);
    std::copy_n(field + kGrid * kPadded, kPadded, field + (kGrid + 1) * kPadded);
    for (int y = 0; y < kPadded; ++y) {
        field[y * kPadded] = field[y * kPadded + 1];
        field[y * kPadded + kGrid + 1] = field[y * kPadded + kGrid];
    }
}

} // namespace

double ThermalWorkUnits(const ThermalErosionParameters& p) {
    return p.enabled ? double(p.iterations) * kUnitsPerIteration : 0.0;
}

void RunThermal(std::span<float> heights, const ThermalErosionParameters& p, ErosionProgress& progress) {
    if (!p.enabled || p.iterations <= 0) return;
    const float talus =
        static_cast<float>(std::tan(double(p.talusAngle) * std::numbers::pi / 180.0) * kStoredPerShownHeight);
    const TalusRule rule{talus, talus * std::numbers::sqrt2_v<float>, p.strength / 8.0f};
    std::vector<float> current(size_t(kPadded) * kPadded), next(current.size());
    for (int y = 0; y < kGrid; ++y)
        std::copy_n(heights.data() + CellIndex(0, y), kGrid, current.data() + (y + 1) * kPadded + 1);
    CopyEdgesOutward(current.data());
    next = current;

    for (int i = 0; i < p.iterations; ++i) {
        RelaxRows(current.data(), next.data(), 0, kGrid, rule);
        CopyEdgesOutward(next.data());
        current.swap(next);
        progress.advance(kUnitsPerIteration);
        if (progress.cancelled()) return; // the caller drops the heights
    }
    for (int y = 0; y < kGrid; ++y)
        std::copy_n(current.data() + (y + 1) * kPadded + 1, kGrid, heights.data() + CellIndex(0, y));
}

} // namespace orvalis::editor::detail

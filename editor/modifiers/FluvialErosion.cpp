// Fluvial erosion by the stream-power law: rivers cut down at a rate K · A^m · S, A the area
// draining through a cell and S the slope to the cell it drains into. Each step lifts the land
// (when asked), lets hillslopes creep (diffusion), fills the depressions so that all water reaches
// an outlet, routes it along steepest descent, and then lowers every cell, from the outlets
// upwards, by the implicit form of the law: with the receiver's new height known,
//     h = (h₀ + F · h_receiver) / (1 + F),   F = K · A^m / distance,
// which lies between the old height and the receiver's for any K, so any step is stable. Rivers
// carry what they take into the sea. The sea and the field's border are outlets and keep their
// heights; the land is never cut to the water line, nor diffused down to it, so the coast moves
// only where rivers lay down the fill of a lake. After the last step the heights are filled once
// more, so every land cell drains along steepest descent as stored.
//
// One thread and a fixed order of cells: the same heights on every machine and thread count.
#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/document/LandThreshold.h"
#include "editor/document/Landscape.h"
#include "editor/modifiers/DrainageNetwork.h"
#include "editor/modifiers/ErosionStages.h"

namespace orvalis::editor::detail {

namespace {

// Drainage areas whose power is looked up rather than worked out.
constexpr int kTabledAreas = 4096;
// A river step costs about as much as this many droplet steps.
constexpr double kUnitsPerStep = 60000.0;

void Uplift(std::span<float> heights, const DrainageNetwork& network, float uplift) {
    if (!(uplift > 0.0f)) return;
    for (int cell = 0; cell < kCells; ++cell)
        if (!network.isOutlet(cell)) heights[size_t(cell)] += uplift;
}

// Explicit diffusion over the four straight neighbours, stable for rates up to 0.25.
void Diffuse(std::span<float> heights, std::vector<float>& previous, const DrainageNetwork& network, float rate,
             float base) {
    if (!(rate > 0.0f)) return;
    previous.assign(heights.begin(), heights.end());
    for (int y = 1; y < kGrid - 1; ++y) {
        const float* row = previous.data() + CellIndex(0, y);
        for (int x = 1; x < kGrid - 1; ++x) {
            const int cell = CellIndex(x, y);
            if (network.isOutlet(cell)) continue;
            const float around = row[x - 1] + row[x + 1] + row[x - kGrid] + row[x + kGrid];
            heights[size_t(cell)] = std::max(row[x] + rate * (around - 4.0f * row[x]), std::min(base, row[x]));
        }
    }
}

void Incise(std::span<float> heights, const DrainageNetwork& network, const std::vector<float>& areaPower,
            float concavity, float incision, float base) {
    const auto receivers = network.receivers();
    const auto areas = network.areas();
    for (const int32_t cell : network.order()) {
        const int r = receivers[size_t(cell)];
        if (r == cell) continue;
        const float below = heights[size_t(r)];
        float& h = heights[size_t(cell)];
        if (!(h > below)) continue;
        const float area = areas[size_t(cell)];
        const float power = size_t(area) < areaPower.size() ? areaPower[size_t(area)] : std::pow(area, concavity);
        const float f = incision * power / network.receiverDistance(cell);
        h = std::max((h + f * below) / (1.0f + f), std::min(base, h));
    }
}

// A^m for the whole areas up to `largest`, worked out once per run: most cells drain few others,
// the few that drain more work out their own.
std::vector<float> AreaPowers(float m, int largest) {
    std::vector<float> powers(static_cast<size_t>(largest) + 1);
    for (size_t a = 0; a < powers.size(); ++a) powers[a] = static_cast<float>(std::pow(double(a), double(m)));
    return powers;
}

} // namespace

double FluvialWorkUnits(const FluvialErosionParameters& p) { return p.enabled ? double(p.steps) * kUnitsPerStep : 0.0; }

namespace {
std::vector<uint8_t> SeaCells(std::span<const float> heights, const LandThreshold& isLand) {
    std::vector<uint8_t> sea(static_cast<size_t>(kCells));
    for (int cell = 0; cell < kCells; ++cell) sea[size_t(cell)] = isLand(heights[size_t(cell)]) ? 0 : 1;
    return sea;
}
} // namespace

void FillHollows(std::span<float> heights, float waterLevel) {
    const LandThreshold isLand(waterLevel);
    if (!isLand.lowest()) return;
    DrainageNetwork(SeaCells(heights, isLand)).fillDepressions(heights);
}

void RunRivers(std::span<float> heights, const FluvialErosionParameters& p, float waterLevel,
               ErosionProgress& progress) {
    if (!p.enabled || p.steps <= 0) return;
    const LandThreshold isLand(waterLevel);
    if (!isLand.lowest()) return; // no height is land: all is sea
    const float base = *isLand.lowest() + kShoreRise;
    DrainageNetwork network(SeaCells(heights, isLand));
    const std::vector<float> areaPower = AreaPowers(p.concavity, kTabledAreas);
    std::vector<float> scratch;
    for (int step = 0; step < p.steps; ++step) {
        Uplift(heights, network, p.uplift);
        Diffuse(heights, scratch, network, p.diffusion, base);
        network.fillDepressions(heights);
        network.route(heights);
        Incise(heights, network, areaPower, p.concavity, p.incision, base);
        progress.advance(kUnitsPerStep);
        if (progress.cancelled()) return; // the caller drops the heights
    }
    network.fillDepressions(heights);
}

} // namespace orvalis::editor::detail

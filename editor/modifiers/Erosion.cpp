// The Erode command: its settings, their ranges, and the two stages run one after the other.
#include "editor/modifiers/Erosion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/modifiers/ErosionStages.h"

namespace orvalis::editor {

namespace {
// Rounded into the integer's range first: converting a float beyond it (or NaN) is undefined.
template <class Integer> Integer WholeAs(double value) {
    if (std::isnan(value)) return 0;
    const double limited =
        std::clamp(value, double(std::numeric_limits<Integer>::min()), double(std::numeric_limits<Integer>::max()));
    return static_cast<Integer>(std::nearbyint(limited));
}
int32_t Whole(double value) { return WholeAs<int32_t>(value); }
} // namespace

const std::vector<ErosionSetting>& ErosionSettings() {
    using S = ErosionSection;
    using P = ErosionParameters;
    static const std::vector<ErosionSetting> settings = {
        {"droplets", "Droplets:", S::Hydraulic, 0, 5000000, 0, [](const P& p) { return double(p.hydraulic.droplets); },
         [](P& p, double v) { p.hydraulic.droplets = Whole(v); }},
        {"erosion", "Erosion rate:", S::Hydraulic, 0, 1, 2, [](const P& p) { return double(p.hydraulic.erosionRate); },
         [](P& p, double v) { p.hydraulic.erosionRate = float(v); }},
        {"deposition", "Deposition rate:", S::Hydraulic, 0, 1, 2,
         [](const P& p) { return double(p.hydraulic.depositionRate); },
         [](P& p, double v) { p.hydraulic.depositionRate = float(v); }},
        {"evaporation", "Evaporation:", S::Hydraulic, 0, 1, 3,
         [](const P& p) { return double(p.hydraulic.evaporation); },
         [](P& p, double v) { p.hydraulic.evaporation = float(v); }},
        {"inertia", "Inertia:", S::Hydraulic, 0, 1, 2, [](const P& p) { return double(p.hydraulic.inertia); },
         [](P& p, double v) { p.hydraulic.inertia = float(v); }},
        {"capacity", "Sediment capacity:", S::Hydraulic, 0, 64, 2,
         [](const P& p) { return double(p.hydraulic.sedimentCapacity); },
         [](P& p, double v) { p.hydraulic.sedimentCapacity = float(v); }},
        {"radius", "Brush radius:", S::Hydraulic, 0, 12, 0, [](const P& p) { return double(p.hydraulic.brushRadius); },
         [](P& p, double v) { p.hydraulic.brushRadius = Whole(v); }},
        {"lifetime", "Maximum droplet lifetime:", S::Hydraulic, 1, 1000, 0,
         [](const P& p) { return double(p.hydraulic.maxLifetime); },
         [](P& p, double v) { p.hydraulic.maxLifetime = Whole(v); }},
        {"talus", "Talus angle:", S::Thermal, 0, 89, 1, [](const P& p) { return double(p.thermal.talusAngle); },
         [](P& p, double v) { p.thermal.talusAngle = float(v); }},
        {"strength", "Strength:", S::Thermal, 0, 1, 2, [](const P& p) { return double(p.thermal.strength); },
         [](P& p, double v) { p.thermal.strength = float(v); }},
        {"iterations", "Iterations:", S::Thermal, 0, 1000, 0, [](const P& p) { return double(p.thermal.iterations); },
         [](P& p, double v) { p.thermal.iterations = Whole(v); }},
        {"seed", "Seed:", S::General, 0, 2147483647, 0, [](const P& p) { return double(p.seed); },
         [](P& p, double v) { p.seed = WholeAs<uint32_t>(v); }},
    };
    return settings;
}

ErosionParameters Limited(const ErosionParameters& parameters) {
    static const ErosionParameters defaults;
    ErosionParameters limited = parameters;
    for (const ErosionSetting& s : ErosionSettings()) {
        const double value = s.get(parameters);
        s.set(limited, std::isnan(value) ? s.get(defaults) : std::clamp(value, s.minimum, s.maximum));
    }
    return limited;
}

namespace detail {
void ErosionProgress::advance(double units) {
    done_ += units;
    host_.setProgressWidth(static_cast<float>(std::min(done_ / total_, 1.0) * 500.0));
    host_.processEvents();
}
} // namespace detail

ErosionTotals ErodeHeights(std::span<float> heights, const ErosionParameters& parameters, EditorHost& host,
                           unsigned threads) {
    const ErosionParameters p = Limited(parameters);
    detail::ErosionProgress progress(host,
                                     detail::HydraulicWorkUnits(p.hydraulic) + detail::ThermalWorkUnits(p.thermal));
    const ErosionTotals totals = detail::RunDroplets(heights, p.hydraulic, p.seed, threads, progress);
    detail::RunThermal(heights, p.thermal, progress);
    host.setProgressWidth(0.0f);
    return totals;
}

ErosionTotals Erode(LandscapeDocument& doc, const ErosionParameters& parameters, EditorHost& host, unsigned threads) {
    doc.TakeUndoSnapshot();
    // The droplets hop between cells at random: a dense copy of the heights keeps them in cache.
    std::vector<float> heights(doc.Landscape().size());
    std::transform(doc.Landscape().begin(), doc.Landscape().end(), heights.begin(),
                   [](const LandscapeCell& c) { return c.height; });
    const ErosionTotals totals = ErodeHeights(heights, parameters, host, threads);
    // The eroded heights and their redraw are told of once, when the redraw is done.
    auto changes = doc.beginChanges();
    const GridCells cells = changes.heights();
    for (size_t i = 0; i < heights.size(); ++i) cells[i].height = heights[i];
    doc.RenderHeightMap(host);
    return totals;
}

} // namespace orvalis::editor

// The Erode command: its settings, their ranges, its presets, and the three stages run one after
// the other.
#include "editor/modifiers/Erosion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/document/LandThreshold.h"
#include "editor/modifiers/ErosionStages.h"

namespace orvalis::editor {

namespace {
// Rounded into the integer's range first: converting a float beyond it (or NaN) is undefined.
template <class Integer> Integer WholeAs(double value) {
    // NaN needs its own test: it compares false with both limits, so the clamp would hand it on
    // unchanged.
    if (std::isnan(value)) return 0;
    const double limited =
        std::clamp(value, double(std::numeric_limits<Integer>::min()), double(std::numeric_limits<Integer>::max()));
    // Both limits are whole numbers that a double holds exactly, so rounding cannot leave the
    // range. In the default rounding mode halves go to the even neighbour: 2.5 becomes 2, 3.5
    // becomes 4.
    return static_cast<Integer>(std::nearbyint(limited));
}
int32_t Whole(double value) { return WholeAs<int32_t>(value); }
} // namespace

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. Limited walks it to clamp parameters, so a number without an entry here would reach
// the erosion stages unchecked. The enabled flags have no entry and pass through as given. The
// lambdas capture nothing, which is what lets them convert to the plain function pointers of
// ErosionSetting.
const std::vector<ErosionSetting>& ErosionSettings() {
    using S = ErosionSection;
    using P = ErosionParameters;
    static const std::vector<ErosionSetting> settings = {
        {"steps", "Steps:", S::Rivers, 0, 400, 0, [](const P& p) { return double(p.rivers.steps); },
         [](P& p, double v) { p.rivers.steps = Whole(v); }},
        {"incision", "Incision (K):", S::Rivers, 0, 0.05, 4, [](const P& p) { return double(p.rivers.incision); },
         [](P& p, double v) { p.rivers.incision = float(v); }},
        {"concavity", "Area exponent (m):", S::Rivers, 0.3, 0.7, 2,
         [](const P& p) { return double(p.rivers.concavity); }, [](P& p, double v) { p.rivers.concavity = float(v); }},
        {"diffusion", "Hillslope diffusion:", S::Rivers, 0, 0.25, 3,
         [](const P& p) { return double(p.rivers.diffusion); }, [](P& p, double v) { p.rivers.diffusion = float(v); }},
        {"uplift", "Uplift per step:", S::Rivers, 0, 1, 3, [](const P& p) { return double(p.rivers.uplift); },
         [](P& p, double v) { p.rivers.uplift = float(v); }},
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

namespace {
// Rivers for the default 80 steps, no droplets, and half the default 40 thermal iterations. Fields
// not set here follow the defaults in the header, so changing those changes this preset too.
ErosionParameters RiversPreset() {
    ErosionParameters p;
    p.rivers.enabled = true;
    p.hydraulic.enabled = false;
    p.thermal.iterations = 20;
    return p;
}

// Runs all three stages: droplets and thermal are already enabled by default, only the rivers need
// switching on. The talus angle of 34 degrees against the default 28 lets steeper slopes stand.
ErosionParameters AlpinePreset() {
    ErosionParameters p;
    p.rivers.enabled = true;
    p.rivers.steps = 120;
    p.rivers.incision = 0.012f;
    p.rivers.concavity = 0.45f;
    p.rivers.diffusion = 0.02f;
    p.rivers.uplift = 0.15f;
    p.hydraulic.droplets = 150000;
    p.hydraulic.maxLifetime = 40;
    p.thermal.talusAngle = 34.0f;
    p.thermal.iterations = 60;
    return p;
}
} // namespace

const std::vector<ErosionPreset>& ErosionPresets() {
    static const std::vector<ErosionPreset> presets = {
        {"gentle", "Gentle", ErosionParameters{}},
        {"rivers", "Rivers", RiversPreset()},
        {"alpine", "Alpine", AlpinePreset()},
    };
    return presets;
}

// Matches the batch name exactly, capitals included, not the caption: "alpine" is found, "Alpine"
// gives null. The pointer leads into the static list, so the caller must not free it.
const ErosionPreset* FindErosionPreset(std::string_view name) {
    for (const ErosionPreset& preset : ErosionPresets())
        if (preset.name == name) return &preset;
    return nullptr;
}

// Starts from a copy, so whatever the table does not cover is kept. Infinities end at the nearest
// bound, and a seed of 3000000000 becomes 2147483647, the table's maximum. Limiting a second time
// changes nothing.
ErosionParameters Limited(const ErosionParameters& parameters) {
    static const ErosionParameters defaults;
    ErosionParameters limited = parameters;
    for (const ErosionSetting& s : ErosionSettings()) {
        const double value = s.get(parameters);
        // NaN is replaced before the clamp, which would let it through. Defaults are written
        // without clamping, so they have to lie within the ranges of the table themselves.
        s.set(limited, std::isnan(value) ? s.get(defaults) : std::clamp(value, s.minimum, s.maximum));
    }
    return limited;
}

namespace detail {
// Adds finished work and shows it as a width from 0 to 500; the min holds the bar at 500 if the
// stages report more units than were estimated. Events are processed before the host is asked, so
// a cancel that arrives among them counts at once. Once set, cancelled_ stays set and the host is
// not asked again.
void ErosionProgress::advance(double units) {
    done_ += units;
    host_.setProgressWidth(static_cast<float>(std::min(done_ / total_, 1.0) * 500.0));
    host_.processEvents();
    cancelled_ = cancelled_ || host_.cancelRequested();
}
} // namespace detail

ErosionTotals ErodeHeights(std::span<float> heights, const ErosionParameters& parameters, EditorHost& host,
                           unsigned threads, float waterLevel) {
    const ErosionParameters p = Limited(parameters);
    // The total comes from the limited parameters, the same ones the stages run with, so the bar
    // matches the work really done.
    detail::ErosionProgress progress(host, detail::FluvialWorkUnits(p.rivers) +
                                               detail::HydraulicWorkUnits(p.hydraulic) +
                                               detail::ThermalWorkUnits(p.thermal));
    // Nothing digs below the lowest height the landscape had: a drain without limit would empty it.
    const float floor = heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
    detail::RunRivers(heights, p.rivers, waterLevel, progress);
    ErosionTotals totals;
    // When there is no lowest land height, infinity stands in, and the droplets' floor below
    // becomes infinite as well. Otherwise the floor is the higher of the old minimum and the
    // height just above the water line.
    const float land = LandThreshold(waterLevel).lowest().value_or(std::numeric_limits<float>::infinity());
    // Droplets cut land down to just above the water line at most, and the sea floor not at all.
    if (!progress.cancelled())
        totals = detail::RunDroplets(heights, p.hydraulic, p.seed, std::max(floor, land + detail::kShoreRise), land,
                                     threads, progress);
    // Cancelling can leave any stage part-way, so each later one checks first and is skipped.
    if (!progress.cancelled()) detail::RunThermal(heights, p.thermal, progress);
    // The rivers promise land that drains: what the droplets and slides left in hollows fills up.
    if (!progress.cancelled() && p.rivers.enabled && p.rivers.steps > 0) detail::FillHollows(heights, waterLevel);
    // Set after the stages because the result of RunDroplets replaces the whole struct. A cancel
    // noticed in the thermal stage also counts, though the droplet totals are complete by then.
    totals.cancelled = progress.cancelled();
    // The bar is cleared on cancelled runs too.
    host.setProgressWidth(0.0f);
    return totals;
}

ErosionTotals Erode(LandscapeDocument& doc, const ErosionParameters& parameters, EditorHost& host, unsigned threads) {
    // The droplets hop between cells at random: a dense copy of the heights keeps them in cache.
    std::vector<float> heights(doc.Landscape().size());
    std::transform(doc.Landscape().begin(), doc.Landscape().end(), heights.begin(),
                   [](const LandscapeCell& c) { return c.height; });
    // Works on the copy alone, so the document still holds its old heights while the host
    // processes events.
    const ErosionTotals totals = ErodeHeights(heights, parameters, host, threads, doc.Settings().WaterLevel);
    // Leaving before the snapshot means a cancelled run adds no undo step and changes no cell.
    if (totals.cancelled) return totals;
    // Has to come before the heights are written back, or undo would restore the eroded ones.
    doc.TakeUndoSnapshot();
    // The eroded heights and their redraw are told of once, when the redraw is done.
    auto changes = doc.beginChanges();
    const GridCells cells = changes.heights();
    // The copy was filled in the landscape's own order, so index i means the same cell in both;
    // only the height is replaced, the rest of each cell stays.
    for (size_t i = 0; i < heights.size(); ++i) cells[i].height = heights[i];
    // Runs after the write so that the preview is drawn from the new heights, and while changes is
    // still alive.
    doc.RedrawPreview(host);
    return totals;
}

} // namespace orvalis::editor

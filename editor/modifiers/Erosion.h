#pragma once
// Erosion of the height field: rivers that cut valleys by the stream-power law (fluvial), droplets
// that carve channels and leave fans where they slow down (hydraulic), and material sliding off
// slopes steeper than the talus angle (thermal), run in that order. The field's border and the sea
// are outlets at the heights they have; no cell sinks below the lowest height there was before the
// run, and nothing rescales the heights. Like a modifier it keeps an undo snapshot; unlike one it
// redraws the preview when it ends, and a cancelled run leaves the document as it was.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

struct FluvialErosionParameters {
    bool enabled = false;
    int32_t steps = 80;      // rounds of routing, incision and diffusion
    float incision = 0.02f;  // stream-power coefficient K per step (height ∝ K · A^m · S)
    float concavity = 0.5f;  // m: the power of the drainage area A (in cells)
    float diffusion = 0.04f; // hillslope diffusion per step, 0..0.25
    float uplift = 0.0f;     // height added to every land cell per step
};

struct HydraulicErosionParameters {
    bool enabled = true;
    int32_t droplets = 200000;
    float erosionRate = 0.15f;     // share of the free capacity taken up per step, 0..1
    float depositionRate = 0.1f;   // share of the excess sediment dropped per step, 0..1
    float evaporation = 0.02f;     // share of the water lost per step, 0..1
    float inertia = 0.1f;          // how much a droplet keeps its heading against the slope, 0..1
    float sedimentCapacity = 3.0f; // sediment carried per unit of drop, speed and water
    int32_t brushRadius = 3;       // cells eroded around the droplet
    int32_t maxLifetime = 30;      // steps of one cell before a droplet dries up
};

struct ThermalErosionParameters {
    bool enabled = true;
    float talusAngle = 28.0f; // degrees; steeper slopes shed material
    float strength = 0.5f;    // share of the excess moved per iteration, 0..1
    int32_t iterations = 40;
};

struct ErosionParameters {
    FluvialErosionParameters rivers;
    HydraulicErosionParameters hydraulic;
    ThermalErosionParameters thermal;
    uint32_t seed = 1;
};

// Where the material went; all in height units summed over cells.
struct ErosionTotals {
    double removed = 0.0;    // taken from cells by droplets
    double deposited = 0.0;  // laid down by droplets
    double carriedOff = 0.0; // carried over the field's edge by droplets
    bool cancelled = false;  // the host asked to stop: the heights are part-way and to be dropped
};

enum class ErosionSection { Rivers, Hydraulic, Thermal, General };

// One number of ErosionParameters, its range and its name in batch scripts and the dialog.
struct ErosionSetting {
    std::string_view key;     // batch key: droplets, erosion, ...
    std::string_view caption; // dialog label
    ErosionSection section;
    double minimum;
    double maximum;
    int decimals; // 0 for whole numbers
    double (*get)(const ErosionParameters&);
    void (*set)(ErosionParameters&, double);
};

// Every number of ErosionParameters, in dialog order (rivers, hydraulic, thermal, seed).
const std::vector<ErosionSetting>& ErosionSettings();

// A named set of every erosion setting: "gentle" (the defaults), "rivers", "alpine".
struct ErosionPreset {
    std::string_view name;
    std::string_view caption;
    ErosionParameters parameters;
};
const std::vector<ErosionPreset>& ErosionPresets();
const ErosionPreset* FindErosionPreset(std::string_view name);

// Each number limited to its setting's range (NaN becomes the default), so any input erodes to
// finite heights.
ErosionParameters Limited(const ErosionParameters& parameters);

// Erodes `heights` (kCells floats, element x + 500·y) in place: rivers, droplets, then the thermal
// iterations. Cells that are not land at `waterLevel` (the world setting) are sea: the rivers run
// into it and leave it alone. Reports progress through `host`, lets it process events and stops
// soon after it asks to cancel; 0 threads means one per core. The same parameters give the same
// heights bit for bit whatever the thread count.
ErosionTotals ErodeHeights(std::span<float> heights, const ErosionParameters& parameters, EditorHost& host,
                           unsigned threads = 0, float waterLevel = 0.0f);

// The Erode command: erosion of a copy of the document's heights; unless cancelled, the undo
// snapshot, the eroded heights and a redraw of the preview as they are (no normalisation).
ErosionTotals Erode(LandscapeDocument& doc, const ErosionParameters& parameters, EditorHost& host,
                    unsigned threads = 0);

} // namespace orvalis::editor

#pragma once
// Erosion of the height field: droplets that carve channels and leave fans where they slow down
// (hydraulic), and material sliding off slopes steeper than the talus angle (thermal). Like a
// modifier it takes the undo snapshot first; unlike one it redraws the preview when it ends.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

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
    float talusAngle = 40.0f; // degrees; steeper slopes shed material
    float strength = 0.5f;    // share of the excess moved per iteration, 0..1
    int32_t iterations = 40;
};

struct ErosionParameters {
    HydraulicErosionParameters hydraulic;
    ThermalErosionParameters thermal;
    uint32_t seed = 1;
};

// Where the material went; all in height units summed over cells.
struct ErosionTotals {
    double removed = 0.0;    // taken from cells by droplets
    double deposited = 0.0;  // laid down by droplets
    double carriedOff = 0.0; // carried over the field's edge by droplets
};

enum class ErosionSection { Hydraulic, Thermal, General };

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

// Every number of ErosionParameters, in dialog order (hydraulic, thermal, seed).
const std::vector<ErosionSetting>& ErosionSettings();

// Each number limited to its setting's range (NaN becomes the default), so any input erodes to
// finite heights.
ErosionParameters Limited(const ErosionParameters& parameters);

// Erodes `heights` (kCells floats, element x + 500·y) in place: droplets first, then the thermal
// iterations. Reports progress through `host` and lets it process events; 0 threads means one per
// core. The same parameters give the same heights bit for bit whatever the thread count.
ErosionTotals ErodeHeights(std::span<float> heights, const ErosionParameters& parameters, EditorHost& host,
                           unsigned threads = 0);

// The Erode command: undo snapshot, erosion of the document's heights, RenderHeightMap.
ErosionTotals Erode(LandscapeDocument& doc, const ErosionParameters& parameters, EditorHost& host,
                    unsigned threads = 0);

} // namespace orvalis::editor

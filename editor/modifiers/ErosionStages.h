#pragma once
// The three stages of Erode and the progress they share. Both work on a bare height array
// (kCells floats, x fastest); the droplets split their work into pieces whose results do not
// depend on which thread runs them or in what order, so any thread count gives the same heights.
#include <span>

#include "editor/document/EditorHost.h"
#include "editor/modifiers/Erosion.h"

namespace orvalis::editor::detail {

// How far above the water line erosion stops cutting land: shores at the water's very height would
// flicker with the water drawn over them.
inline constexpr float kShoreRise = 1.0f;

// Moves the bar from 0 to 500 as work units are done and lets the window breathe after each piece.
class ErosionProgress {
  public:
    ErosionProgress(EditorHost& host, double totalUnits) : host_(host), total_(totalUnits > 0.0 ? totalUnits : 1.0) {}
    // Also asks the host whether to stop; once it said yes, cancelled() stays true.
    void advance(double units);
    bool cancelled() const { return cancelled_; }

  private:
    EditorHost& host_;
    double total_;
    double done_ = 0.0;
    bool cancelled_ = false;
};

// Work units (about one droplet step each) a stage will report, so the bar moves evenly over both.
double FluvialWorkUnits(const FluvialErosionParameters& parameters);
double HydraulicWorkUnits(const HydraulicErosionParameters& parameters);
double ThermalWorkUnits(const ThermalErosionParameters& parameters);

// The river steps; parameters must be Limited. Stops early when the progress is cancelled.
void RunRivers(std::span<float> heights, const FluvialErosionParameters& parameters, float waterLevel,
               ErosionProgress& progress);

// Fills every depression of the land so that each land cell drains to the sea or the border.
void FillHollows(std::span<float> heights, float waterLevel);

// The droplets, all of them; parameters must be Limited. No cell is eroded below `floor` (a cell
// already below it not at all), and the
// cells of the field's border keep their height while droplets erode (they may receive deposits);
// heights below `land` are sea.
ErosionTotals RunDroplets(std::span<float> heights, const HydraulicErosionParameters& parameters, uint32_t seed,
                          float floor, float land, unsigned threads, ErosionProgress& progress);

// The thermal iterations; parameters must be Limited. Material only moves between neighbours, so
// the sum of the heights stays as it was.
// Stops early when the progress is cancelled.
void RunThermal(std::span<float> heights, const ThermalErosionParameters& parameters, ErosionProgress& progress);

} // namespace orvalis::editor::detail

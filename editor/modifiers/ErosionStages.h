#pragma once
// The two stages of Erode and the progress they share. Both work on a bare height array
// (kCells floats, x fastest); the droplets split their work into pieces whose results do not
// depend on which thread runs them or in what order, so any thread count gives the same heights.
#include <span>

#include "editor/document/EditorHost.h"
#include "editor/modifiers/Erosion.h"

namespace orvalis::editor::detail {

// Moves the bar from 0 to 500 as work units are done and lets the window breathe after each piece.
class ErosionProgress {
  public:
    ErosionProgress(EditorHost& host, double totalUnits) : host_(host), total_(totalUnits > 0.0 ? totalUnits : 1.0) {}
    void advance(double units);

  private:
    EditorHost& host_;
    double total_;
    double done_ = 0.0;
};

// Work units (about one droplet step each) a stage will report, so the bar moves evenly over both.
double HydraulicWorkUnits(const HydraulicErosionParameters& parameters);
double ThermalWorkUnits(const ThermalErosionParameters& parameters);

// The droplets, all of them; parameters must be Limited.
ErosionTotals RunDroplets(std::span<float> heights, const HydraulicErosionParameters& parameters, uint32_t seed,
                          unsigned threads, ErosionProgress& progress);

// The thermal iterations; parameters must be Limited. Material only moves between neighbours, so
// the sum of the heights stays as it was.
void RunThermal(std::span<float> heights, const ThermalErosionParameters& parameters, ErosionProgress& progress);

} // namespace orvalis::editor::detail

#pragma once
// Generated landscapes for the erosion tests: domes rising out of a sea, with noise on them, and
// the measurements geomorphologists make on the result (where the water runs, how deep the
// undrained hollows are, how long the main streams are for the area they drain).
#include <cstdint>
#include <vector>

#include "editor/document/LandThreshold.h"

namespace orvalis::editor::testing {

inline constexpr float kTestWaterLevel = 20.0f; // land from a stored height of 40

enum class FieldKind { DomesAndNoise, OneBigIsland, RuggedHills };

std::vector<float> MakeField(FieldKind kind);

struct DrainageSurvey {
    int64_t landCells = 0;
    int64_t drainedCells = 0;   // reach the sea or the border along steepest descent
    int64_t largestBasin = 0;   // land cells that reach one outlet cell
    double deepestHollow = 0.0; // how far the deepest land cell lies below its spill height
};

DrainageSurvey SurveyDrainage(const std::vector<float>& heights, float waterLevel);

// The exponent h of L ∝ A^h along the main streams of the largest basins (least squares on logs).
double HackExponent(const std::vector<float>& heights, float waterLevel);

} // namespace orvalis::editor::testing

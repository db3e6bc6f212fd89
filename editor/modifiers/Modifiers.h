#pragma once
// The thirteen terrain modifiers and the Apply command that runs them.
#include <array>
#include <cstdint>
#include <string_view>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

// Numbered by their place in the modifier list (the list is not sorted).
enum class ModifierType : int {
    SharpLinear = 0,
    SmoothLinear,
    SharpSpherical,
    SmoothSpherical,
    RandomNoise,
    SetBaseLevel,
    SetHeight,
    SineWave,
    RaiseWaterEdges,
    IslandGeneration,
    IslandGenerationSmooth,
    FIRSmooth,
    CreateCaldera,
};
inline constexpr int kModifierCount = 13;

// The list entries' texts, in list order ("Sharp Linear", ... "Create Caldera").
const std::array<std::string_view, kModifierCount>& ModifierNames();

// The four sliders' values at the moment of Apply, in slider units.
struct ModifierParameters {
    int32_t iterations = 1; // 1..1000
    int32_t variation = 1;  // 1..1000
    int32_t smoothness = 1; // 1..100
    int32_t radius = 0;     // 0..250
};

// Takes the undo snapshot and runs modifier `type` (the list's selected index; -1 when nothing is
// selected). An index outside 0..12 does nothing at all. Does not redraw the preview. Observers
// hear of the whole run once, when it ends.
void ApplyModifier(LandscapeDocument& doc, int type, const ModifierParameters& parameters, EditorHost& host);

} // namespace orvalis::editor

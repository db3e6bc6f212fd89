// The modifier list and the Apply command: slider values become each modifier's arguments.
#include "editor/modifiers/Modifiers.h"

#include "editor/modifiers/ModifierOperations.h"
#include "shared/Numeric.h"

namespace orvalis::editor {

// Turns a selected list index and four raw slider values into one call of a terrain operation.
// ApplyModifier checks the index, takes the undo snapshot, opens a change scope and hands over to
// RunModifier, which scales the sliders to the units each operation takes. The names stand in the
// order of ModifierType's values, because the list index is cast straight to that type.
const std::array<std::string_view, kModifierCount>& ModifierNames() {
    static const std::array<std::string_view, kModifierCount> names{"Sharp Linear",
                                                                    "Smooth Linear",
                                                                    "Sharp Spherical",
                                                                    "Smooth Spherical",
                                                                    "Random Noise",
                                                                    "Set Base Level",
                                                                    "Set Height",
                                                                    "Sine Wave",
                                                                    "Raise Water Edges",
                                                                    "Island Generation",
                                                                    "Island Generation Smooth",
                                                                    "FIR smooth",
                                                                    "Create Caldera"};
    return names;
}

namespace {

void RunModifier(LandscapeDocument& doc, ModifierType type, const ModifierParameters& p, EditorHost& host) {
    // The divisor is a double so quarter steps survive: Variation 3 gives 0.75, where integer
    // division would give 0. The slider range 1..1000 becomes 0.25..250.
    const double amount = p.variation / 4.0;
    const float amountSingle = static_cast<float>(amount);
    switch (type) {
    case ModifierType::SharpLinear:
        return SharpLinear(doc, p.iterations, amount, host);
    case ModifierType::SmoothLinear:
        return SmoothLinear(doc, p.iterations, amount, p.smoothness, host);
    case ModifierType::SharpSpherical:
        return SharpSpherical(doc, p.iterations, amount, p.radius, host);
    case ModifierType::SmoothSpherical:
        return SmoothSpherical(doc, p.iterations, amount, p.radius, host);
    case ModifierType::RandomNoise:
        return RandomNoise(doc, amount, host);
    case ModifierType::SetBaseLevel:
        return SetBaseLevel(doc, amount, host);
    case ModifierType::SetHeight:
        return SetHeight(doc, amount, host);
    case ModifierType::SineWave:
        // Variation ÷ (1000 ÷ 3), not ÷ 4: the amplitude runs from 0.003 to 3.
        return SineWave(doc, static_cast<float>(p.variation / (1000.0 / 3.0)), static_cast<float>(p.smoothness / 50.0),
                        host);
    case ModifierType::RaiseWaterEdges:
        return RaiseWaterEdges(doc, amountSingle, host);
    case ModifierType::IslandGeneration:
        // The move chance is the raw Variation.
        return IslandGeneration(doc, p.iterations, static_cast<float>(p.variation),
                                static_cast<float>(p.smoothness / 20.0), host);
    case ModifierType::IslandGenerationSmooth:
        // An odd Smoothness lands on a half (7 gives 3.5), so RoundToInt32's rule for halves picks
        // the whole number.
        return IslandGenerationSmooth(doc, p.iterations, RoundToInt32(p.smoothness / 2.0), amountSingle, host);
    case ModifierType::FIRSmooth:
        // The weight k runs from 0.001 to 1. At 1 each cell takes its predecessor's height
        // outright, so both passes together spread the height of cell (0, 0) over the whole grid.
        return FIRSmooth(doc, static_cast<float>(p.variation / 1000.0), host);
    case ModifierType::CreateCaldera:
        // Variation 400 gives level 100: a height of 130 folds down to 70, and anything above 200
        // becomes 0.
        return CreateCaldera(doc, amountSingle, host);
    }
}

} // namespace

void ApplyModifier(LandscapeDocument& doc, int type, const ModifierParameters& parameters, EditorHost& host) {
    // Tested before the snapshot, so Apply with nothing selected adds no undo step, and before the
    // cast, which checks nothing itself.
    if (type < 0 || type >= kModifierCount) return;
    doc.TakeUndoSnapshot();
    // The modifier changes the heights while the window breathes; they are told of once.
    const auto changes = doc.beginChanges();
    // Operations such as FIRSmooth open their own change scope inside this one, so `changes` has
    // to outlive the call.
    RunModifier(doc, static_cast<ModifierType>(type), parameters, host);
}

} // namespace orvalis::editor

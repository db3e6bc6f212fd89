// Every modifier over fields at the edges of what a height can be: all of them keep every height
// a finite number, and normalisation afterwards brings the field into 0..255 without overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "editor/document/Random.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/modifiers/Erosion.h"
#include "editor/modifiers/Modifiers.h"

namespace orvalis::editor {
namespace {

// About 3.4e38. Adding two such heights, or subtracting one from its negative, already gives
// infinity in float arithmetic.
constexpr float kFloatMax = std::numeric_limits<float>::max();

struct ExtremeField {
    const char* name;
    float ground;   // every cell
    float spike;    // one cell in the middle
    bool spikeEdge; // the spike on the corner instead
};

// Spikes stretch the span between lowest and highest, while flat fields make that span zero, which
// a scaling by the span has to survive. The erosion suite below picks entries by index, so new
// ones belong at the end.
const ExtremeField kFields[] = {
    {"AllZero", 0.0f, 0.0f, false},
    {"OneCellHigh", 0.0f, 255.0f, false},
    {"Spike1e30", 10.0f, 1.0e30f, false},
    {"Spike1e38", 10.0f, 1.0e38f, false},
    {"SpikeFloatMax", 10.0f, kFloatMax, false},
    {"NegativeSpikeFloatMax", 10.0f, -kFloatMax, false},
    {"CornerSpikeFloatMax", 0.0f, kFloatMax, true},
    {"AllFloatMax", kFloatMax, kFloatMax, false},
    {"AllLowestFloat", -kFloatMax, -kFloatMax, false},
    {"SpikeAtImportLimit", 10.0f, kLargestHeight, false},
    {"AllAtImportLimit", kLargestHeight, kLargestHeight, false},
};

// The ground must be written first, as it covers every cell and would wipe out the spike.
void Fill(LandscapeDocument& doc, const ExtremeField& field) {
    WriteCells(doc, [&](LandscapeCell& cell) { cell.height = field.ground; });
    if (field.spikeEdge)
        WriteHeight(doc, 0, 0, field.spike);
    else
        WriteHeight(doc, 250, 250, field.spike);
}

// The first cell that is not a finite number, or an empty text.
std::string FirstNotFinite(const LandscapeDocument& doc) {
    // Returns the place and value as text, so a failed comparison with "" prints where the field
    // broke.
    for (int i = 0; i < kCells; ++i)
        if (!std::isfinite(doc.Landscape()[i].height))
            return "x " + std::to_string(i % kGrid) + ", y " + std::to_string(i / kGrid) + " is " +
                   std::to_string(doc.Landscape()[i].height);
    return "";
}

struct ModifierOnField {
    int modifier;
    ExtremeField field;
};

// Crosses each modifier index with each field, so an added modifier or field is tested without
// further edits.
std::vector<ModifierOnField> EveryModifierOnEveryField() {
    std::vector<ModifierOnField> cases;
    for (int m = 0; m < kModifierCount; ++m)
        for (const auto& field : kFields) cases.push_back({m, field});
    return cases;
}

class ExtremeFieldTest : public ::testing::TestWithParam<ModifierOnField> {};

TEST_P(ExtremeFieldTest, ModifierKeepsEveryHeightFinite) {
    LandscapeDocument doc;
    // A fixed seed makes the modifiers' random draws repeat, so a failing case fails again the
    // same way.
    doc.setRandomSource(std::make_unique<EditorRandom>(7));
    Fill(doc, GetParam().field);
    ModifierParameters parameters;
    parameters.iterations = 2;
    parameters.variation = 50;
    parameters.smoothness = 5;
    parameters.radius = 40;
    NullEditorHost host;
    ApplyModifier(doc, GetParam().modifier, parameters, host);
    // Checked before normalising as well, so a failure shows whether the modifier or the
    // normalisation spoiled the field.
    ASSERT_EQ(FirstNotFinite(doc), "");
    doc.NormaliseHeights();
    ASSERT_EQ(FirstNotFinite(doc), "");
    // Written as a positive condition, so a NaN fails it too.
    for (const auto& cell : doc.Landscape()) ASSERT_TRUE(cell.height >= 0.0f && cell.height <= 255.0f) << cell.height;
}

// GoogleTest accepts only letters, digits and underscores in these names, so the rest is dropped
// from the modifier's name. The cast is needed because isalnum is undefined for negative char
// values.
std::string CaseName(const ::testing::TestParamInfo<ModifierOnField>& info) {
    std::string name(ModifierNames()[info.param.modifier]);
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name + "_" + info.param.field.name;
}

INSTANTIATE_TEST_SUITE_P(Fields, ExtremeFieldTest, ::testing::ValuesIn(EveryModifierOnEveryField()), CaseName);

// Erosion is guarded by the import, which refuses heights beyond kLargestHeight: within that
// limit every field erodes to finite heights.
class ErosionWithinImportLimitTest : public ::testing::TestWithParam<ExtremeField> {};

TEST_P(ErosionWithinImportLimitTest, ErodesToFiniteHeights) {
    std::vector<float> heights(kCells, GetParam().ground);
    // Index 0 is the corner cell; the other fields get their spike in the middle, the same places
    // Fill uses.
    heights[GetParam().spikeEdge ? 0 : CellIndex(250, 250)] = GetParam().spike;
    ErosionParameters parameters;
    parameters.hydraulic.droplets = 20000;
    parameters.thermal.iterations = 5;
    NullEditorHost host;
    ErodeHeights(heights, parameters, host, 2);
    for (int i = 0; i < kCells; ++i) ASSERT_TRUE(std::isfinite(heights[i])) << "x " << i % kGrid << ", y " << i / kGrid;
}

// Indices 0, 1, 9 and 10 are AllZero, OneCellHigh and the two import-limit fields; the larger
// spikes are left out. The negative limit has no entry in kFields and is built here.
INSTANTIATE_TEST_SUITE_P(Fields, ErosionWithinImportLimitTest,
                         ::testing::Values(kFields[0], kFields[1], kFields[9], kFields[10],
                                           ExtremeField{"NegativeAtImportLimit", 10.0f, -kLargestHeight, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::editor

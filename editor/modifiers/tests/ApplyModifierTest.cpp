/*
 * Checks ApplyModifier, which turns an index into the modifier list and four slider values into
 * one modifier run on a document. One group of tests runs for each index from 0 up to
 * kModifierCount and holds rules shared by the whole list: undo, repeatability and finite heights.
 * A second group runs the same modifier through ApplyModifier and directly with worked-out
 * arguments, then compares the heights. Both depend on documents being prepared alike, with the
 * seed set before the modifier runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "editor/document/tests/DocumentEdits.h"
#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/Modifiers.h"
#include "editor/modifiers/tests/ModifierTestSupport.h"
#include "shared/testing/ParamNames.h"

namespace orvalis::editor {
namespace {

using testing::FillRugged;
using testing::Heights;
using testing::RecordingHost;
using testing::UseSeed;

TEST(ModifierNames, AreTheListEntriesInOrder) {
    const auto& names = ModifierNames();
    EXPECT_EQ(names[int(ModifierType::SharpLinear)], "Sharp Linear");
    EXPECT_EQ(names[int(ModifierType::SmoothSpherical)], "Smooth Spherical");
    EXPECT_EQ(names[int(ModifierType::IslandGenerationSmooth)], "Island Generation Smooth");
    EXPECT_EQ(names[int(ModifierType::FIRSmooth)], "FIR smooth");
    EXPECT_EQ(names[int(ModifierType::CreateCaldera)], "Create Caldera");
}

TEST(ApplyModifier, IndexOutsideTheListDoesNothing) {
    // −1 lies just before the list and kModifierCount just past its last entry, so an off-by-one
    // in the range check shows here.
    for (int type : {-1, kModifierCount, 1000}) {
        LandscapeDocument doc;
        FillRugged(doc);
        const std::vector<float> before = Heights(doc);
        // The undo buffer gets a uniform 7, so a snapshot of the rugged heights taken for a
        // rejected index would show.
        WriteUndoHeights(doc, std::vector<float>(kCells, 7.0f));
        RecordingHost host;
        ApplyModifier(doc, type, {5, 500, 50, 100}, host);
        EXPECT_EQ(Heights(doc), before) << type;
        EXPECT_EQ(doc.UndoHeights(), std::vector<float>(kCells, 7.0f)) << type;
        EXPECT_TRUE(host.calls.empty()) << type;
    }
}

// Small enough for the sanitizer builds, large enough that every modifier changes the landscape.
const ModifierParameters kTypical{3, 400, 30, 40};

class EachModifier : public ::testing::TestWithParam<int> {};

// The snapshot holds the heights from before Apply, nothing is redrawn, and Undo restores them.
TEST_P(EachModifier, UndoRestoresEveryHeightExactly) {
    LandscapeDocument doc;
    FillRugged(doc);
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 20.0f; });
    UseSeed(doc, 21);
    const std::vector<float> before = Heights(doc);
    RecordingHost host;
    ApplyModifier(doc, GetParam(), kTypical, host);
    EXPECT_EQ(doc.UndoHeights(), before);
    // Without a change here, the undo check further down would pass for a modifier that did
    // nothing.
    EXPECT_NE(Heights(doc), before);
    EXPECT_EQ(host.previews, 0);
    doc.RestoreUndoSnapshot();
    EXPECT_EQ(Heights(doc), before);
}

TEST_P(EachModifier, SeededRunsRepeatExactly) {
    // The second call starts from the heights and the random state that the first one left, so the
    // comparison also covers what carries over from one run to the next.
    auto run = [](uint64_t seed) {
        LandscapeDocument doc;
        FillRugged(doc);
        UseSeed(doc, seed);
        RecordingHost host;
        ApplyModifier(doc, GetParam(), kTypical, host);
        ApplyModifier(doc, GetParam(), kTypical, host);
        return Heights(doc);
    };
    EXPECT_EQ(run(77), run(77));
}

TEST_P(EachModifier, ExtremeSlidersLeaveOnlyFiniteHeights) {
    // The values stand for iterations, variation, smoothness and radius: the low ends together,
    // the high ends together, then large variation with small smoothness and radius, and the
    // reverse.
    const ModifierParameters extremes[] = {{2, 1, 1, 0}, {2, 1000, 100, 250}, {1, 1000, 1, 0}, {2, 1, 100, 250}};
    for (const ModifierParameters& p : extremes) {
        LandscapeDocument doc;
        FillRugged(doc);
        UseSeed(doc, 4);
        RecordingHost host;
        ApplyModifier(doc, GetParam(), p, host);
        // ASSERT stops at the first bad cell instead of printing a failure for each of them.
        for (const auto& c : doc.Landscape()) ASSERT_TRUE(std::isfinite(c.height));
        for (float w : host.widths()) ASSERT_TRUE(w >= 0.0f && w <= 500.0f);
        EXPECT_EQ(host.widths().back(), 0.0f);
    }
}

// GoogleTest accepts only letters, digits and underscores in a test name, so the spaces go: "Sharp
// Linear" becomes "SharpLinear".
INSTANTIATE_TEST_SUITE_P(Apply, EachModifier, ::testing::Range(0, kModifierCount), [](const auto& info) {
    std::string name(ModifierNames()[info.param]);
    std::erase(name, ' ');
    return name;
});

TEST(ApplyModifier, RandomModifiersDifferBetweenSeeds) {
    for (ModifierType type : {ModifierType::SharpLinear, ModifierType::SmoothLinear, ModifierType::SharpSpherical,
                              ModifierType::SmoothSpherical, ModifierType::RandomNoise, ModifierType::IslandGeneration,
                              ModifierType::IslandGenerationSmooth}) {
        // Both runs start from a fresh document with the same sliders, so the seed is the only
        // thing that can make their heights differ.
        auto run = [type](uint64_t seed) {
            LandscapeDocument doc;
            UseSeed(doc, seed);
            RecordingHost host;
            ApplyModifier(doc, int(type), kTypical, host);
            return Heights(doc);
        };
        EXPECT_NE(run(1), run(2)) << ModifierNames()[int(type)];
    }
}

// What each list entry must run for the sliders {iterations 2, variation 333, smoothness 7,
// radius 33}: amount 83.25, and the scalings that differ from it.
struct ArgumentCase {
    ModifierType type;
    std::function<void(LandscapeDocument&, EditorHost&)> direct;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << ModifierNames()[int(c.type)]; }

class ArgumentTable : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTable, ApplyPassesTheScaledSliders) {
    // The two documents must match in heights, water level and seed. Equal seeds give both runs
    // the same random draws, which leaves the arguments as the only source of a difference.
    auto prepare = [](LandscapeDocument& doc) {
        FillRugged(doc);
        WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 30.0f; });
        UseSeed(doc, 99);
    };
    LandscapeDocument applied, direct;
    prepare(applied);
    prepare(direct);
    RecordingHost host;
    ApplyModifier(applied, int(GetParam().type), {2, 333, 7, 33}, host);
    GetParam().direct(direct, host);
    // The comparison is exact, so an argument that is off by a rounding step can fail it too.
    EXPECT_EQ(Heights(applied), Heights(direct));
}

// The sliders reach the modifiers through different factors. The usual amount is 333 · 0.25 =
// 83.25; SineWave gets 333 · 0.003 = 0.999 and 7 · 0.02 = 0.14; IslandGeneration gets 333 unscaled
// and 7 · 0.05 = 0.35; FIRSmooth gets 333 ÷ 1000 = 0.333. A changed factor in ApplyModifier needs
// the same change here.
INSTANTIATE_TEST_SUITE_P(
    Apply, ArgumentTable,
    ::testing::Values(
        ArgumentCase{ModifierType::SharpLinear, [](auto& d, auto& h) { SharpLinear(d, 2, 83.25, h); }},
        ArgumentCase{ModifierType::SmoothLinear, [](auto& d, auto& h) { SmoothLinear(d, 2, 83.25, 7, h); }},
        ArgumentCase{ModifierType::SharpSpherical, [](auto& d, auto& h) { SharpSpherical(d, 2, 83.25, 33, h); }},
        ArgumentCase{ModifierType::SmoothSpherical, [](auto& d, auto& h) { SmoothSpherical(d, 2, 83.25, 33, h); }},
        ArgumentCase{ModifierType::RandomNoise, [](auto& d, auto& h) { RandomNoise(d, 83.25, h); }},
        ArgumentCase{ModifierType::SetBaseLevel, [](auto& d, auto& h) { SetBaseLevel(d, 83.25, h); }},
        ArgumentCase{ModifierType::SetHeight, [](auto& d, auto& h) { SetHeight(d, 83.25, h); }},
        ArgumentCase{ModifierType::SineWave, [](auto& d, auto& h) { SineWave(d, 0.999f, 0.14f, h); }},
        ArgumentCase{ModifierType::RaiseWaterEdges, [](auto& d, auto& h) { RaiseWaterEdges(d, 83.25f, h); }},
        ArgumentCase{ModifierType::IslandGeneration,
                     [](auto& d, auto& h) { IslandGeneration(d, 2, 333.0f, 0.35f, h); }},
        ArgumentCase{ModifierType::IslandGenerationSmooth,
                     [](auto& d, auto& h) { IslandGenerationSmooth(d, 2, 4, 83.25f, h); }},
        ArgumentCase{ModifierType::FIRSmooth, [](auto& d, auto& h) { FIRSmooth(d, 0.333f, h); }},
        ArgumentCase{ModifierType::CreateCaldera, [](auto& d, auto& h) { CreateCaldera(d, 83.25f, h); }}),
    [](const auto& info) {
        std::string name(ModifierNames()[int(info.param.type)]);
        std::erase(name, ' ');
        return name;
    });

} // namespace
} // namespace orvalis::editor

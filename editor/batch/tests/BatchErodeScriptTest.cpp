// The erode command in scripts: its settings, seed, undo, help and its errors.
#include <gtest/gtest.h>

#include "BatchRun.h"
#include "shared/testing/ParamNames.h"

namespace orvalis::editor {
namespace {

using testing::BatchWorkspace;
using testing::ReadBytes;
using testing::RunRidgewright;

// Discs with cliffs, normalised, their heights written before and after the erosion.
std::string Eroded(const std::string& erode) {
    // The argument is pasted between the two exports, so it may hold several lines, such as an
    // erode followed by an undo. The render-heightmap line has no path and is there for its side
    // effect of normalising the heights. It has to come before the first export, so that
    // before.r32 is the state the erosion starts from.
    return "seed 3\napply \"Sharp Spherical\" iterations=20 variation=400 radius=50\nrender-heightmap\n"
           "export-heights before.r32\n" +
           erode + "\nexport-heights after.r32\n";
}

TEST(BatchErodeScript, TheSameSettingsAndSeedGiveIdenticalHeights) {
    // Each script writes the same file names, so each run needs a workspace of its own for its
    // results to be compared.
    BatchWorkspace first, second, otherSeed;
    const std::string settings = "erode droplets=20000 erosion=0.4 capacity=8 lifetime=40 talus=35 iterations=10";
    ASSERT_EQ(first.run(Eroded(settings + " seed=5")).status, 0);
    ASSERT_EQ(second.run(Eroded(settings + " seed=5")).status, 0);
    ASSERT_EQ(otherSeed.run(Eroded(settings + " seed=6")).status, 0);
    const std::string heights = ReadBytes(first / "after.r32");
    // 500 x 500 cells of 4 bytes each. Requiring a full export here keeps the equality below from
    // passing on two empty results.
    ASSERT_EQ(heights.size(), 1000000u);
    // Without this check, an erosion that did nothing would also give equal heights for equal
    // seeds.
    EXPECT_NE(heights, ReadBytes(first / "before.r32"));
    EXPECT_EQ(heights, ReadBytes(second / "after.r32"));
    EXPECT_NE(heights, ReadBytes(otherSeed / "after.r32"));
}

TEST(BatchErodeScript, UndoBringsBackTheHeightsBeforeTheErosion) {
    BatchWorkspace ws;
    // The undo is part of the pasted text, so it runs after the erosion but before after.r32 is
    // written. The files are compared byte for byte, so the heights must come back exactly and not
    // just closely.
    ASSERT_EQ(ws.run(Eroded("erode droplets=5000 iterations=5\nundo")).status, 0);
    EXPECT_EQ(ReadBytes(ws / "after.r32"), ReadBytes(ws / "before.r32"));
}

TEST(BatchErodeScript, WithBothSectionsOffNothingChanges) {
    BatchWorkspace ws;
    ASSERT_EQ(ws.run(Eroded("erode hydraulic=no thermal=no")).status, 0);
    EXPECT_EQ(ReadBytes(ws / "after.r32"), ReadBytes(ws / "before.r32"));
}

TEST(BatchErodeScript, HelpShowsEverySettingWithItsRangeAndDefault) {
    BatchWorkspace ws;
    const auto run = RunRidgewright({"--help"}, ws.work());
    ASSERT_EQ(run.status, 0);
    // Each word is searched for on its own, which leaves the order and layout of the help free. A
    // changed range has to be changed here and in the BatchErodeError rows that quote it, such as
    // talus with 0..89 here and "from 0 to 89" there.
    for (const char* word : {"[hydraulic=yes|no]",
                             "[droplets=0..5000000]",
                             "[erosion=0..1]",
                             "[deposition=0..1]",
                             "[evaporation=0..1]",
                             "[inertia=0..1]",
                             "[capacity=0..64]",
                             "[radius=0..12]",
                             "[lifetime=1..1000]",
                             "[thermal=yes|no]",
                             "[talus=0..89]",
                             "[strength=0..1]",
                             "[iterations=0..1000]",
                             "[seed=0..2147483647]",
                             "droplets=200000",
                             "talus=28",
                             "[preset=gentle|rivers|alpine]",
                             "[rivers=yes|no]",
                             "[steps=0..400]",
                             "[incision=0..0.05]",
                             "[concavity=0.3..0.7]",
                             "[diffusion=0..0.25]",
                             "[uplift=0..1]",
                             "rivers=no"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

struct PresetCase {
    // Used as the test's name suffix, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    const char* line;
    const char* sameAs; // a line that must give the very same heights, or null for "changes them"
};

void PrintTo(const PresetCase& c, std::ostream* out) { *out << c.line; }

class BatchErodePreset : public ::testing::TestWithParam<PresetCase> {};

// Both lines start from the same land and seed, so equal after.r32 files mean that they come down
// to the same settings. A row without sameAs only checks that its line changes the heights at all.
TEST_P(BatchErodePreset, SetsEveryKeyAndTheNamedKeysOverrideIt) {
    BatchWorkspace ws, other;
    ASSERT_EQ(ws.run(Eroded(GetParam().line)).status, 0);
    const std::string after = ReadBytes(ws / "after.r32");
    if (!GetParam().sameAs) {
        EXPECT_NE(after, ReadBytes(ws / "before.r32"));
        return;
    }
    ASSERT_EQ(other.run(Eroded(GetParam().sameAs)).status, 0);
    EXPECT_EQ(after, ReadBytes(other / "after.r32"));
}

// The rivers row spells the preset out key by key, with steps=5 given on both sides in place of
// the preset's own count. The alpine row switches off all three sections by name, so it must equal
// a plain erode with hydraulic and thermal off, where rivers is already off by default. The last
// row shows that rivers has an effect of its own with the other two sections off.
INSTANTIATE_TEST_SUITE_P(
    Lines, BatchErodePreset,
    ::testing::Values(PresetCase{"GentleIsTheDefaults", "erode preset=gentle droplets=3000", "erode droplets=3000"},
                      PresetCase{"RiversPresetValues", "erode preset=rivers steps=5",
                                 "erode rivers=yes steps=5 incision=0.02 diffusion=0.04 hydraulic=no iterations=20"},
                      PresetCase{"KeysOverrideThePreset", "erode preset=alpine rivers=no hydraulic=no thermal=no",
                                 "erode hydraulic=no thermal=no"},
                      PresetCase{"RiversAloneChangeTheLand", "erode rivers=yes steps=5 hydraulic=no thermal=no",
                                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErodeError {
    const char* line;
    const char* message;
};

void PrintTo(const ErodeError& e, std::ostream* out) { *out << e.line; }

class BatchErodeError : public ::testing::TestWithParam<ErodeError> {};

// The tested line stands between two info lines. One block of info output is expected, which shows
// that the first info ran and that the script stopped before the second.
TEST_P(BatchErodeError, StopsTheScriptWithTheReason) {
    BatchWorkspace ws;
    const auto run = ws.run(std::string("info\n") + GetParam().line + "\ninfo\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("line 2: ") + GetParam().message + "\n");
    EXPECT_EQ(run.out, "max height: 0\nobjects: 0\nwater level: 0\nwater roughness: 0\n");
}

// Many rows sit just past a bound: 90 for 0 to 89, 1001 for 0 to 1000, and 2147483648, one more
// than the largest signed 32-bit integer. The value nan compares as neither below 0 nor above 64,
// so a range check has to ask whether a value is inside, not whether it is outside. A bad value is
// reported under its key, a bad word under the command.
INSTANTIATE_TEST_SUITE_P(
    Lines, BatchErodeError,
    ::testing::Values(ErodeError{"erode depth=3", "erode: unknown option depth"},
                      ErodeError{"erode now", "erode: unexpected word \"now\""},
                      ErodeError{"erode seed=1 seed=2", "erode: option seed is given twice"},
                      ErodeError{"erode erosion=2", "erosion: \"2\" is not a number from 0 to 1"},
                      ErodeError{"erode inertia=-0.5", "inertia: \"-0.5\" is not a number from 0 to 1"},
                      ErodeError{"erode capacity=nan", "capacity: \"nan\" is not a number from 0 to 64"},
                      ErodeError{"erode talus=90", "talus: \"90\" is not a number from 0 to 89"},
                      ErodeError{"erode strength=", "strength: \"\" is not a number from 0 to 1"},
                      ErodeError{"erode droplets=-1", "droplets: \"-1\" is not a whole number from 0 to 5000000"},
                      ErodeError{"erode radius=1.5", "radius: \"1.5\" is not a whole number from 0 to 12"},
                      ErodeError{"erode lifetime=0", "lifetime: \"0\" is not a whole number from 1 to 1000"},
                      ErodeError{"erode iterations=1001", "iterations: \"1001\" is not a whole number from 0 to 1000"},
                      ErodeError{"erode seed=2147483648",
                                 "seed: \"2147483648\" is not a whole number from 0 to 2147483647"},
                      ErodeError{"erode thermal=maybe", "thermal: \"maybe\" is not yes or no"},
                      ErodeError{"erode hydraulic=1", "hydraulic: \"1\" is not yes or no"},
                      ErodeError{"erode rivers=on", "rivers: \"on\" is not yes or no"},
                      ErodeError{"erode steps=401", "steps: \"401\" is not a whole number from 0 to 400"},
                      ErodeError{"erode preset=steep", "preset: \"steep\" is not one of gentle, rivers, alpine"}),
    [](const auto& info) { return ::orvalis::testing::NameFrom(info.param.line); });

} // namespace
} // namespace orvalis::editor

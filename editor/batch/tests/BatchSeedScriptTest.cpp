// Seeded scripts give the same landscape every time.
#include <gtest/gtest.h>

#include "BatchRun.h"

namespace orvalis::editor {
namespace {

using testing::BatchWorkspace;
using testing::ReadBytes;

// The seed line comes first because the modifiers after it draw random numbers. The script ends
// with a line feed, so a caller can append further commands.
std::string Generator(int seed) {
    return "seed " + std::to_string(seed) +
           "\n"
           "apply \"Sharp Spherical\" iterations=30 variation=400 radius=60\n"
           "apply \"Smooth Linear\" iterations=5 variation=40 smoothness=20\n"
           "apply \"Random Noise\" variation=8\n"
           "apply \"Island Generation Smooth\" iterations=50 variation=80 smoothness=30\n"
           "export-heights heights.r32\n";
}

TEST(BatchSeedScript, TheSameSeedGivesIdenticalHeights) {
    // Every run writes heights.r32, so each needs its own folder.
    BatchWorkspace first, second, other;
    ASSERT_EQ(first.run(Generator(42)).status, 0);
    ASSERT_EQ(second.run(Generator(42)).status, 0);
    ASSERT_EQ(other.run(Generator(43)).status, 0);
    const std::string heights = ReadBytes(first / "heights.r32");
    // Fixing the size at 500 * 500 * 4 bytes keeps two empty files from passing as identical.
    ASSERT_EQ(heights.size(), 1000000u);
    EXPECT_EQ(heights, ReadBytes(second / "heights.r32"));
    // Without this check, a program that ignored the seed would pass.
    EXPECT_NE(heights, ReadBytes(other / "heights.r32"));
}

// The first pair of applies shows that index 2 means "Sharp Spherical" and that the order of the
// options does not matter. The second pair leaves out all sliders on one side and spells them out
// on the other, so it pins the defaults of "Sharp Linear": 1, 1, 1 and a radius of 0.
TEST(BatchSeedScript, ModifiersByNameOrIndexAndDefaultSlidersAgree) {
    BatchWorkspace byName, byIndex;
    ASSERT_EQ(byName
                  .run("seed 9\napply \"Sharp Spherical\" iterations=5 variation=100 radius=30\n"
                       "apply \"Sharp Linear\"\nexport-heights h.r32\n")
                  .status,
              0);
    ASSERT_EQ(byIndex
                  .run("seed 9\napply 2 radius=30 variation=100 iterations=5\n"
                       "apply 0 iterations=1 variation=1 smoothness=1 radius=0\nexport-heights h.r32\n")
                  .status,
              0);
    EXPECT_EQ(ReadBytes(byName / "h.r32"), ReadBytes(byIndex / "h.r32"));
}

TEST(BatchSeedScript, TheSameSeedGivesPackagesWithIdenticalHeights) {
    BatchWorkspace first, second;
    const std::string script = Generator(7) + "spread n=20 upper=250 lower=1 sealevel=no mesh=t.x\nsave land.lnd\n";
    const auto a = first.run(script);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("File was saved successfully"), std::string::npos);
    ASSERT_EQ(second.run(script).status, 0);
    // One process opens both packages in turn and exports their heights. The comparison is thus
    // about the loaded landscape and not about the bytes of the package files.
    const std::string reopen = "open " + (first / "land.lnd").string() + "\nexport-heights a.r32\ninfo\nopen " +
                               (second / "land.lnd").string() + "\nexport-heights b.r32\ninfo\n";
    const auto read = first.run(reopen, "reopen.txt");
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(ReadBytes(first / "a.r32"), ReadBytes(first / "b.r32"));
    const std::string landscape = "max height: 255\nobjects: 20\n";
    // The first and the last match lie at different places only if the text occurs at least twice.
    // If it is missing, both searches return npos and the check fails as well.
    EXPECT_NE(read.out.find(landscape), read.out.rfind(landscape)) << read.out; // both packages
}

} // namespace
} // namespace orvalis::editor

// Failing script lines: the line number, the message, exit status 1 and earlier output intact.
#include <gtest/gtest.h>

#include "BatchRun.h"
#include "editor/batch/RandomSpread.h"
#include "shared/testing/ParamNames.h"

namespace orvalis::editor {
namespace {

using testing::BatchWorkspace;
using testing::ReadBytes;

struct FailingLine {
    const char* line;
    std::string message; // the whole text after "line 4: ", or its start when `prefixOnly`
    // Set where the message goes on with details that the test leaves open.
    bool prefixOnly = false;
};

void PrintTo(const FailingLine& failing, std::ostream* out) { *out << failing.line; }

class BatchErrorLineTest : public ::testing::TestWithParam<FailingLine> {};

TEST_P(BatchErrorLineTest, StopsTheScriptAtTheFailingLine) {
    BatchWorkspace ws;
    const auto run = ws.run(std::string("info\n# a comment\n\n") + GetParam().line + "\ninfo\n");
    EXPECT_EQ(run.status, 1);
    const std::string expected = "line 4: " + GetParam().message;
    // A backward search from position 0 can match only at the very start, so it returns 0 when the
    // output begins with the expected text and npos otherwise.
    if (GetParam().prefixOnly)
        EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
    else
        EXPECT_EQ(run.err, expected + "\n");
    EXPECT_EQ(run.out, "max height: 0\nobjects: 0\nwater level: 0\nwater roughness: 0\n"); // the last info never ran
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BatchErrorLineTest,
    ::testing::Values(
        FailingLine{"frobnicate now", "unknown command \"frobnicate\""},
        FailingLine{"save \"my file.lnd", "a double quote is not closed"},
        FailingLine{"seed -1", "seed: \"-1\" is not a whole number from 0 to 18446744073709551615"},
        FailingLine{"apply \"No Such\"", "apply: unknown modifier \"No Such\""},
        FailingLine{"apply 13", "modifier: \"13\" is not a whole number from 0 to 12"},
        FailingLine{"apply 0 iterations=0", "iterations: \"0\" is not a whole number from 1 to 1000"},
        FailingLine{"apply \"Smooth Spherical\" radius=251", "radius: \"251\" is not a whole number from 0 to 250"},
        FailingLine{"apply 1 smoothness=101", "smoothness: \"101\" is not a whole number from 1 to 100"},
        FailingLine{"apply 4 variation=1001", "variation: \"1001\" is not a whole number from 1 to 1000"},
        FailingLine{"world level=255", "level: \"255\" is not a whole number from 0 to 254"},
        FailingLine{"world roughness=101", "roughness: \"101\" is not a whole number from 0 to 100"},
        FailingLine{"world fog=1,2", "fog: \"1,2\" is not 3 whole numbers from 0 to 255 separated by commas"},
        FailingLine{"world water=1,2,3,256",
                    "water: \"1,2,3,256\" is not 4 whole numbers from 0 to 255 separated by commas"},
        FailingLine{"world sky=a.jpg,../b.jpg,c.jpg,d.jpg", "sky: \"../b.jpg\" is not a file name without a folder"},
        FailingLine{"object-add x=500.25", "x: \"500.25\" is not a number from 0 to 500 in steps of 0.25"},
        FailingLine{"object-add y=3.1", "y: \"3.1\" is not a number from 0 to 500 in steps of 0.25"},
        FailingLine{"object-add scale=2.2", "scale: \"2.2\" is not a number from 0.2 to 2 in steps of 0.2"},
        FailingLine{"object-add mesh=obj/tree.x", "mesh: \"obj/tree.x\" is not a file name without a folder"},
        FailingLine{"object-delete 1", "object-delete: object 1 is not in use"},
        FailingLine{"object-delete 0", "object-delete: object 0 is not in use"},
        FailingLine{"object-delete two", "object-delete: \"two\" is not a whole number from 0 to 2147483647"},
        FailingLine{"spread n=5 upper=0 lower=0 mesh=tree.x", kSpreadLimitMessage},
        FailingLine{"spread n=5 upper=10 lower=12.5 mesh=tree.x", kSpreadLimitMessage},
        FailingLine{"spread n=5 upper=10 lower=5", "spread: mesh= is missing"},
        FailingLine{"spread upper=10 lower=5", "spread: n= is missing"},
        FailingLine{"spread n=2001 upper=10 lower=5", "n: \"2001\" is not a whole number from 1 to 2000"},
        FailingLine{"spread n=3 upper=250 lower=1 mesh=tree.x",
                    "spread: only 0 of 3 objects were placed; no position within the limits was found in 10000 "
                    "attempts"},
        FailingLine{"palette 6 a.png", "palette slot: \"6\" is not a whole number from 0 to 5"},
        FailingLine{"texture ../elsewhere", "texture: \"../elsewhere\" is not a file name without a folder"},
        FailingLine{"export-heights heights.bmp",
                    "Heightmaps are written as .r32, .r16, .png or .tif files: heights.bmp is none of them"},
        FailingLine{"open missing.lnd",
                    "An error occured whilst Loading, corrupt or invalid data may have been loaded.", true}),
    [](const auto& info) { return ::orvalis::testing::NameFrom(info.param.line); });

TEST(BatchErrorScript, EarlierOutputSurvivesALaterFailure) {
    BatchWorkspace ws;
    // The last line asks for a file inside flat.r32, which the first line created as a regular
    // file, so the write fails with the system's "Not a directory".
    const auto run = ws.run("export-heights flat.r32\n"
                            "render-heightmap flat.png\n"
                            "apply \"Set Height\" variation=400\n"
                            "export-heights flat.r32/inside.r32\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "line 4: Path not found: " + (ws / "flat.r32/inside.r32").string() + " (Not a directory)\n");
    // A new landscape is 0 everywhere and a float 0 is four zero bytes, so 500 x 500 cells give
    // 1000000 zero bytes. The Set Height line ran after this export and must not show in the file.
    EXPECT_EQ(ReadBytes(ws / "flat.r32"), std::string(1000000, '\0'));
    EXPECT_TRUE(std::filesystem::exists(ws / "flat.png"));
}

TEST(BatchErrorScript, AFailedSaveReportsTheSaveErrorAndKeepsTheEarlierPackage) {
    BatchWorkspace ws;
    // The script never creates the folder named missing, so the second save has nowhere to write,
    // while the first has already completed.
    const auto run = ws.run("apply \"Set Height\" variation=40\nobject-add mesh=a.x x=3\nsave first.lnd\n"
                            "save missing/second.lnd\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Object: 1\nFile was saved successfully\n");
    const std::string expected =
        "line 4: An error occured whilst saving, corrupt or invalid data may have been written.\n• ";
    // Only the start is compared; the detail after the bullet is left open and printed if the
    // check fails.
    EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
    // The package is opened by a second script run, so the values checked come from the saved file
    // and not from the landscape of the first run.
    const auto reopened = ws.run("open first.lnd\ninfo\n", "reopen.txt");
    ASSERT_EQ(reopened.status, 0) << reopened.err;
    // Set Height with variation=40 makes the land a flat 10, yet the reopened maximum is 255. That
    // is what scaling by the largest height gives: 10 / 10 * 255.
    EXPECT_EQ(reopened.out, "max height: 255\nobjects: 1\nwater level: 0\nwater roughness: 0\n");
}

} // namespace
} // namespace orvalis::editor

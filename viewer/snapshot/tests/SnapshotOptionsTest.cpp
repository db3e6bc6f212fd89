// The snapshot command line: what each option takes and what it refuses, with the message it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/snapshot/SnapshotOptions.h"

namespace orvalis::viewer {
namespace {

// Builds an argv as a C program gets it, with the program name in slot 0, so the arguments under
// test start at index 1. The pointers are taken only after the insert, which may move the strings.
// They point into this function's own copy of the arguments, so the returned options must own
// their text to outlive the call.
Result<SnapshotOptions> Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "Orvalis");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    return ParseSnapshotArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(SnapshotOptions, DefaultsAreThirtyFramesAndNothingElse) {
    auto options = Parse({"--snapshot", "out.png"});
    ASSERT_TRUE(options) << options.error().description;
    EXPECT_EQ(options->output, "out.png");
    EXPECT_EQ(options->frames, 30);
    EXPECT_FALSE(options->landscape);
    EXPECT_FALSE(options->size);
    EXPECT_FALSE(options->camera);
    EXPECT_TRUE(options->settings.empty());
    EXPECT_FALSE(options->help);
}

// The output comes last on this command line, which shows that the other options may precede it.
TEST(SnapshotOptions, EveryOptionIsRead) {
    auto options = Parse({"--landscape", "hmp/demo.lnd", "--size", "320x200", "--camera", "120.5,80,45", "--frames",
                          "3", "--set", "Draw Depth=60", "--set", "Render Fog=0", "--snapshot", "a.png"});
    ASSERT_TRUE(options) << options.error().description;
    EXPECT_EQ(options->output, "a.png");
    EXPECT_EQ(*options->landscape, "hmp/demo.lnd");
    // Width is the first of the pair and height the second, the order in which RunSnapshot builds
    // its QSize.
    EXPECT_EQ(*options->size, std::make_pair(320, 200));
    EXPECT_FLOAT_EQ(options->camera->x, 120.5f);
    EXPECT_FLOAT_EQ(options->camera->z, 80.0f);
    EXPECT_FLOAT_EQ(options->camera->heading, 45.0f);
    // Three camera values leave the height empty, and PlaceCameraTarget then keeps the target
    // height the pose already has.
    EXPECT_FALSE(options->camera->height);
    EXPECT_EQ(options->frames, 3);
    // A repeated --set adds to the list instead of replacing it, and the order given is kept. Each
    // text is split at the equals sign, so a key may contain a blank: "Draw Depth=60" gives "Draw
    // Depth" and "60".
    const std::vector<std::pair<std::string, std::string>> settings{{"Draw Depth", "60"}, {"Render Fog", "0"}};
    EXPECT_EQ(options->settings, settings);
}

TEST(SnapshotOptions, CameraMayNameTheHeightItLooksAt) {
    auto options = Parse({"--snapshot", "a.png", "--camera", "10,20,270,12.5"});
    ASSERT_TRUE(options) << options.error().description;
    EXPECT_FLOAT_EQ(options->camera->heading, 270.0f);
    EXPECT_FLOAT_EQ(*options->camera->height, 12.5f);
}

// Parsing succeeds without --snapshot here, although the same omission is refused when --help is
// absent (NoSnapshot and Nothing in the table below).
TEST(SnapshotOptions, HelpNeedsNothingElse) {
    auto options = Parse({"--help"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->help);
    EXPECT_NE(ViewerUsage().find("--snapshot OUT.png"), std::string::npos);
    EXPECT_NE(ViewerUsage().find("xvfb-run"), std::string::npos);
}

TEST(SnapshotOptions, HelpListsTheFlightKeysAndWhereTheLogGoes) {
    const std::string usage = ViewerUsage();
    // The newline and two blanks tie each key to the start of its own line, and the blank after it
    // ends the name. Without that last blank, the search for S would be satisfied by the line for
    // Space.
    for (const char* line : {"\n  Up, Down ", "\n  Left, Right ", "\n  Space, Ctrl ", "\n  S ", "\n  M ", "\n  W ",
                             "\n  Escape ", "Orvalis FILE.lnd", "Log.txt"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    // The first and last occurrence coincide only when there is at most one; the loop above has
    // already checked that there is one.
    EXPECT_EQ(usage.find("Log.txt"), usage.rfind("Log.txt")); // said in one place
}

// One row of the refusal table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits; the message is compared in full.
struct Refusal {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. A failing case is then shown by its name instead of a dump of its bytes.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

class SnapshotOptionsRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SnapshotOptionsRefusal, SaysWhatIsWrong) {
    auto options = Parse(GetParam().args);
    // Stops the case here if the arguments were accepted, since there would be no error to read
    // below.
    ASSERT_FALSE(options);
    EXPECT_EQ(options.error().description, GetParam().message);
}

// The rows cover missing, malformed and out-of-range values. A final --snapshot without a value is
// reported differently from one with an empty value. "3x" shows that a number followed by other
// text is refused, and "nan" needs its own row because every ordered comparison with it is false,
// so a plain test for too small or too large would let it through.
const Refusal kRefusals[] = {
    {"NoSnapshot", {"--frames", "3"}, "the options need --snapshot OUT.png"},
    {"Nothing", {}, "the options need --snapshot OUT.png"},
    {"UnknownOption", {"--snapshot", "a.png", "--fast", "1"}, "unknown argument: --fast"},
    {"MissingValue", {"--snapshot"}, "unknown argument or missing value: --snapshot"},
    {"EmptyOutput", {"--snapshot", ""}, "--snapshot wants the name of the picture to write"},
    {"ZeroFrames", {"--snapshot", "a.png", "--frames", "0"}, "--frames wants a whole number from 1 to 100000, not 0"},
    {"FramesNotNumber",
     {"--snapshot", "a.png", "--frames", "3x"},
     "--frames wants a whole number from 1 to 100000, not 3x"},
    {"SizeWithoutX", {"--snapshot", "a.png", "--size", "640"}, "--size wants WIDTHxHEIGHT, each 16 to 8192, not 640"},
    {"SizeTooSmall", {"--snapshot", "a.png", "--size", "8x8"}, "--size wants WIDTHxHEIGHT, each 16 to 8192, not 8x8"},
    {"SizeNegative",
     {"--snapshot", "a.png", "--size", "-640x480"},
     "--size wants WIDTHxHEIGHT, each 16 to 8192, not -640x480"},
    {"CameraTwoValues",
     {"--snapshot", "a.png", "--camera", "1,2"},
     "--camera wants X,Z,HEADING[,HEIGHT] with X and Z in 0..499, HEADING in 0..360 degrees and HEIGHT in 0..255, not "
     "1,2"},
    {"CameraOutside",
     {"--snapshot", "a.png", "--camera", "600,2,0"},
     "--camera wants X,Z,HEADING[,HEIGHT] with X and Z in 0..499, HEADING in 0..360 degrees and HEIGHT in 0..255, not "
     "600,2,0"},
    {"CameraNotFinite",
     {"--snapshot", "a.png", "--camera", "nan,2,0"},
     "--camera wants X,Z,HEADING[,HEIGHT] with X and Z in 0..499, HEADING in 0..360 degrees and HEIGHT in 0..255, not "
     "nan,2,0"},
    {"CameraFiveValues",
     {"--snapshot", "a.png", "--camera", "1,2,3,4,5"},
     "--camera wants X,Z,HEADING[,HEIGHT] with X and Z in 0..499, HEADING in 0..360 degrees and HEIGHT in 0..255, not "
     "1,2,3,4,5"},
    {"CameraTooHigh",
     {"--snapshot", "a.png", "--camera", "1,2,3,300"},
     "--camera wants X,Z,HEADING[,HEIGHT] with X and Z in 0..499, HEADING in 0..360 degrees and HEIGHT in 0..255, not "
     "1,2,3,300"},
    {"SetWithoutEquals", {"--snapshot", "a.png", "--set", "FSAA"}, "--set wants KEY=VALUE, not FSAA"},
    {"SetWithoutKey", {"--snapshot", "a.png", "--set", "=1"}, "--set wants KEY=VALUE, not =1"},
};

// Names each case after its row instead of its index, so a row can be inserted without renaming
// the others, as in Table/SnapshotOptionsRefusal.SaysWhatIsWrong/ZeroFrames.
INSTANTIATE_TEST_SUITE_P(Table, SnapshotOptionsRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::viewer

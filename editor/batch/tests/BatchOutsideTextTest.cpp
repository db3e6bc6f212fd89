// Words of a script and names of files go into error lines; they must not split or garble them.
#include <gtest/gtest.h>

#include "editor/batch/BatchCommands.h"
#include "editor/batch/BatchValues.h"
#include "editor/batch/HeightmapInterchange.h"

namespace orvalis::editor {
namespace {

// Checks that control characters in outside text come out as question marks in error descriptions,
// so that a message stays on one line. The tests call the binding, number parsing and export
// functions directly, without running a script, and each one provokes a failure whose description
// must quote the bad text.
TEST(BatchOutsideText, AnUnexpectedWordIsShownOnOneLine) {
    const auto bound = BindArguments(*FindBatchCommand("world"), {"fog\x1b[2J"});
    ASSERT_FALSE(bound.ok());
    EXPECT_EQ(bound.error().description, "world: unexpected word \"fog?[2J\"");
}

TEST(BatchOutsideText, AnUnknownOptionIsShownOnOneLine) {
    const auto bound = BindArguments(*FindBatchCommand("world"), {"f\vog=1"});
    ASSERT_FALSE(bound.ok());
    EXPECT_EQ(bound.error().description, "world: unknown option f?og");
}

TEST(BatchOutsideText, AValueThatIsNoNumberIsShownOnOneLine) {
    // 12 lies within 0 to 254, so only the trailing carriage return makes this fail.
    const auto value = ParseWhole("12\r", 0, 254, "level");
    ASSERT_FALSE(value.ok());
    EXPECT_EQ(value.error().description.find('\r'), std::string::npos) << value.error().description;
    EXPECT_NE(value.error().description.find("\"12?\""), std::string::npos) << value.error().description;
}

TEST(BatchOutsideText, AFileNameWithALineFeedIsShownOnOneLine) {
    LandscapeDocument doc;
    // The .txt ending causes the refusal, and the message names the file without its folder.
    const auto exported = ExportHeights(doc, "/nowhere/two\nlines.txt");
    ASSERT_FALSE(exported.ok());
    EXPECT_EQ(exported.error().description,
              "Heightmaps are written as .r32, .r16, .png or .tif files: two?lines.txt is none of them");
}

} // namespace
} // namespace orvalis::editor

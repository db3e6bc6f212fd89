/*
 * Checks how a script line is split into words: blanks and tabs separate them, double quotes hold
 * them together, and a comment gives no words. An unclosed quote is an error instead of a guess at
 * where the word ends.
 */
#include "editor/batch/ScriptWords.h"

#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"

namespace orvalis::editor {
namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Tabs and carriage
// returns are written as escapes, since they would be invisible in a failure message.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << '[';
    for (const char* p = c.line; *p; ++p) *out << (*p == '\t' ? "\\t" : *p == '\r' ? "\\r" : std::string(1, *p));
    *out << ']';
}

class SplitScriptLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitScriptLineTest, GivesTheWords) {
    auto words = SplitScriptLine(GetParam().line);
    ASSERT_TRUE(words.ok()) << words.error().description;
    EXPECT_EQ(*words, GetParam().words);
}

// A quote may open inside a word, so mesh="big tree.x" is one word without its quotes, and ""
// still counts as an empty word. A # inside a word, as in a#b.lnd, is kept.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitScriptLineTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"   \t ", {}}, SplitCase{"# a comment", {}},
                      SplitCase{"   # indented comment", {}}, SplitCase{"new", {"new"}},
                      SplitCase{"  save  out.lnd  ", {"save", "out.lnd"}},
                      SplitCase{"apply\t2\titerations=5", {"apply", "2", "iterations=5"}},
                      SplitCase{"apply \"Sharp Spherical\" radius=40", {"apply", "Sharp Spherical", "radius=40"}},
                      SplitCase{"object-add mesh=\"big tree.x\" x=3", {"object-add", "mesh=big tree.x", "x=3"}},
                      SplitCase{"palette 0 \"\"", {"palette", "0", ""}}, SplitCase{"save a#b.lnd", {"save", "a#b.lnd"}},
                      SplitCase{"info\r", {"info"}}),
    [](const auto& info) { return ::orvalis::testing::NameFrom(info.param.line); });

TEST(SplitScriptLine, RefusesAnUnclosedQuote) {
    auto words = SplitScriptLine("save \"my landscape.lnd");
    ASSERT_FALSE(words.ok());
    EXPECT_EQ(words.error().description, "a double quote is not closed");
}

} // namespace
} // namespace orvalis::editor

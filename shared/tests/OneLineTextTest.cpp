/*
 * Checks that line breaks and control characters each become one question mark, and that long text
 * is cut at a byte limit without splitting a UTF-8 character.
 */
#include "shared/OneLineText.h"

#include <gtest/gtest.h>

namespace orvalis {
namespace {

struct Case {
    const char* name;
    std::string in;
    std::string out;
};

class OneLine : public ::testing::TestWithParam<Case> {};

TEST_P(OneLine, ReplacesLineBreaksAndControlCharacters) { EXPECT_EQ(OneLineText(GetParam().in), GetParam().out); }

// The count is per character, not per byte: CR LF gives two marks, but the three bytes of a line
// separator give one. The Nul row passes its length, as the literal would otherwise end at the
// zero.
INSTANTIATE_TEST_SUITE_P(
    Table, OneLine,
    ::testing::Values(Case{"Plain", "hills.lnd", "hills.lnd"}, Case{"LineFeed", "a\nb", "a?b"},
                      Case{"CarriageReturnLineFeed", "a\r\nb", "a??b"}, Case{"Tab", "a\tb", "a?b"},
                      Case{"VerticalTabAndFormFeed", "a\vb\fc", "a?b?c"}, Case{"Escape", "\x1b[2J", "?[2J"},
                      Case{"Delete", "a\x7f", "a?"}, Case{"Nul", std::string("a\0b", 3), "a?b"},
                      Case{"NextLine", "a\xC2\x85z", "a?z"}, Case{"LineSeparator", "a\xE2\x80\xA8z", "a?z"},
                      Case{"ParagraphSeparator", "a\xE2\x80\xA9z", "a?z"},
                      Case{"OtherUnicodeKept", "gr\xC3\xBCn \xE2\x82\xAC", "gr\xC3\xBCn \xE2\x82\xAC"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit covers the kept text only; the three dots come on top, so a limit of 4 gives 7 bytes.
TEST(OneLine, CutsALongTextAndMarksTheCut) {
    EXPECT_EQ(OneLineText(std::string(10, 'x'), 4), "xxxx...");
    EXPECT_EQ(OneLineText(std::string(4, 'x'), 4), "xxxx");
    EXPECT_EQ(OneLineText(std::string(100000, 'x')).size(), kOneLineTextMaxBytes + 3);
}

TEST(OneLine, NeverCutsInsideAUtf8Character) {
    // "ü" is two bytes; a limit of 4 falls inside the third one.
    EXPECT_EQ(OneLineText("\xC3\xBC\xC3\xBC\xC3\xBC", 3), "\xC3\xBC...");
    // The euro sign fills bytes 2 to 4, so a limit of 4 falls back to "ab". The literal is split
    // because "cd" would otherwise be read as more hex digits of the escape.
    EXPECT_EQ(OneLineText("ab\xE2\x82\xAC"
                          "cd",
                          4),
              "ab...");
}

} // namespace
} // namespace orvalis

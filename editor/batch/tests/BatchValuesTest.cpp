/*
 * Calls the parsers for option values and the float formatter directly, without starting the
 * program. The grid, decimal and whole number parsers run through tables in which an empty
 * optional means that the text must be refused; lists, names and formatting have single tests. In
 * the tables the success flag is compared before the value is read, because a refused result holds
 * an error instead. Several tests also fix the wording of the error, which names the option, the
 * text and the range.
 */
#include "editor/batch/BatchValues.h"

#include <gtest/gtest.h>

#include <optional>

#include "shared/testing/ParamNames.h"

namespace orvalis::editor {
namespace {

// A slider range with its step, and the position expected for the text. The position counts steps
// from 0 and not from min: with min 0.2 and step 0.2, the text 0.2 is position 1 and 2 is position
// 10.
struct GridCase {
    const char* text;
    double min, max, step;
    std::optional<int64_t> position; // nullopt: refused
};

// The quotes make an empty text visible in the output of a failed case.
void PrintTo(const GridCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseOnGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(ParseOnGridTest, FindsTheSliderPosition) {
    const GridCase& c = GetParam();
    auto position = ParseOnGrid(c.text, c.min, c.max, c.step, "x");
    // This must be an ASSERT: it ends the test when the outcome is wrong, so the value below is
    // read only from a successful parse.
    ASSERT_EQ(position.ok(), c.position.has_value()) << c.text;
    if (c.position) {
        EXPECT_EQ(*position, *c.position);
    }
}

// 12.25 / 0.25 is exactly 49, while 12.3 / 0.25 is 49.2 and falls between two steps. In double,
// 0.6 / 0.2 comes out just below 3, so a parser that cut off the fraction would give 2. The text
// 1e2 is refused although 100 lies on the grid, which is stricter than ParseNumber.
INSTANTIATE_TEST_SUITE_P(
    Sliders, ParseOnGridTest,
    ::testing::Values(GridCase{"0", 0, 500, 0.25, 0}, GridCase{"500", 0, 500, 0.25, 2000},
                      GridCase{"12.25", 0, 500, 0.25, 49}, GridCase{"12.3", 0, 500, 0.25, std::nullopt},
                      GridCase{"500.25", 0, 500, 0.25, std::nullopt}, GridCase{"-0.25", 0, 500, 0.25, std::nullopt},
                      GridCase{"0.2", 0.2, 2.0, 0.2, 1}, GridCase{"0.6", 0.2, 2.0, 0.2, 3},
                      GridCase{"2", 0.2, 2.0, 0.2, 10}, GridCase{"1.1", 0.2, 2.0, 0.2, std::nullopt},
                      GridCase{"0", 0.2, 2.0, 0.2, std::nullopt}, GridCase{"", 0, 500, 0.25, std::nullopt},
                      GridCase{"1e2", 0, 500, 0.25, std::nullopt}, GridCase{"3m", 0, 500, 0.25, std::nullopt},
                      GridCase{"nan", 0, 500, 0.25, std::nullopt}),
    [](const auto& info) {
        // GoogleTest needs unique names within a suite. The text "0" occurs with two different
        // grids, so step and minimum are part of the name.
        return ::orvalis::testing::NameFrom(std::string(info.param.text) + "_step_" +
                                            ::orvalis::testing::NumberName(info.param.step) + "_from_" +
                                            ::orvalis::testing::NumberName(info.param.min));
    });

struct NumberCase {
    const char* text;
    std::optional<double> value; // nullopt: refused
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumberTest, AcceptsDecimalsWithinTheRange) {
    const NumberCase& c = GetParam();
    auto value = ParseNumber(c.text, 0.0, 64.0, "capacity");
    ASSERT_EQ(value.ok(), c.value.has_value()) << c.text;
    if (c.value) {
        EXPECT_EQ(*value, *c.value);
    } else {
        // Out of range, empty and malformed texts all share this one message.
        EXPECT_EQ(value.error().description, "capacity: \"" + std::string(c.text) + "\" is not a number from 0 to 64");
    }
}

// Both ends of the range are included, and an exponent is allowed, so 1e1 is 10. A nan compares
// false with both limits, so a check for "below min or above max" would let it through; its case
// guards against that.
INSTANTIATE_TEST_SUITE_P(Decimals, ParseNumberTest,
                         ::testing::Values(NumberCase{"0", 0.0}, NumberCase{"64", 64.0}, NumberCase{"0.35", 0.35},
                                           NumberCase{"1e1", 10.0}, NumberCase{"64.01", std::nullopt},
                                           NumberCase{"-0.1", std::nullopt}, NumberCase{"", std::nullopt},
                                           NumberCase{"nan", std::nullopt}, NumberCase{"inf", std::nullopt},
                                           NumberCase{"3m", std::nullopt}, NumberCase{" 3", std::nullopt}),
                         [](const auto& info) { return ::orvalis::testing::NameFrom(info.param.text); });

struct WholeCase {
    const char* text;
    int64_t min, max;
    std::optional<int64_t> value;
};

void PrintTo(const WholeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseWholeTest : public ::testing::TestWithParam<WholeCase> {};

TEST_P(ParseWholeTest, AcceptsOnlyWholeNumbersInRange) {
    const WholeCase& c = GetParam();
    auto value = ParseWhole(c.text, c.min, c.max, "level");
    ASSERT_EQ(value.ok(), c.value.has_value()) << c.text;
    if (c.value) {
        EXPECT_EQ(*value, *c.value);
    }
}

// Only plain digits in range pass: 12.0, a leading plus and a leading space are refused even
// though their values would fit. The case of twenty nines is larger than an int64_t can hold and
// must be refused, not wrapped into the range.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ParseWholeTest,
    ::testing::Values(WholeCase{"0", 0, 254, 0}, WholeCase{"254", 0, 254, 254}, WholeCase{"255", 0, 254, std::nullopt},
                      WholeCase{"-1", 0, 254, std::nullopt}, WholeCase{"12.0", 0, 254, std::nullopt},
                      WholeCase{"+3", 0, 254, std::nullopt}, WholeCase{" 3", 0, 254, std::nullopt},
                      WholeCase{"", 0, 254, std::nullopt}, WholeCase{"99999999999999999999", 0, 254, std::nullopt}),
    [](const auto& info) {
        return ::orvalis::testing::NameFrom(std::string(info.param.text) + "_up_to_" + std::to_string(info.param.max));
    });

TEST(ParseWhole, NamesTheOptionAndTheRangeInItsError) {
    auto value = ParseWhole("300", 0, 254, "level");
    ASSERT_FALSE(value.ok());
    EXPECT_EQ(value.error().description, "level: \"300\" is not a whole number from 0 to 254");
}

TEST(ParseWholeList, ReadsAColourAndRefusesWrongCounts) {
    auto colour = ParseWholeList("255,128,0", 3, 0, 255, "fog");
    ASSERT_TRUE(colour.ok());
    EXPECT_EQ(*colour, (std::vector<int64_t>{255, 128, 0}));
    EXPECT_FALSE(ParseWholeList("255,128", 3, 0, 255, "fog").ok());
    EXPECT_FALSE(ParseWholeList("255,128,0,0", 3, 0, 255, "fog").ok());
    // An empty item is an error and does not count as 0, even though the number of items is right.
    EXPECT_FALSE(ParseWholeList("255,,0", 3, 0, 255, "fog").ok());
    EXPECT_FALSE(ParseWholeList("256,0,0", 3, 0, 255, "fog").ok());
}

TEST(ParseNameList, AllowsEmptyNamesButNoFolders) {
    auto names = ParseNameList("a.bmp,,c.jpg,d.tga", 4, "sky");
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(*names, (std::vector<std::string>{"a.bmp", "", "c.jpg", "d.tga"}));
    // The count of four is right here, so the refusal can only come from the folder part in the
    // second name.
    EXPECT_FALSE(ParseNameList("a.bmp,../b.bmp,c,d", 4, "sky").ok());
    EXPECT_FALSE(ParseNameList("a,b,c", 4, "sky").ok());
}

TEST(ParseBareName, RefusesFolderParts) {
    EXPECT_TRUE(ParseBareName("tree.x", "mesh").ok());
    EXPECT_FALSE(ParseBareName("../tree.x", "mesh").ok());
    EXPECT_FALSE(ParseBareName("/etc/passwd", "mesh").ok());
    // A backslash is refused as well as a slash, whatever the platform. The ".." below has no
    // separator at all but still names a folder.
    EXPECT_FALSE(ParseBareName("obj\\tree.x", "mesh").ok());
    EXPECT_FALSE(ParseBareName("..", "mesh").ok());
}

// A float made from 0.3 is really about 0.300000012, yet the text must be the shortest one that
// stands for the same float. Whole values carry no decimal point.
TEST(FormatFloat, WritesTheShortestText) {
    EXPECT_EQ(FormatFloat(0.0f), "0");
    EXPECT_EQ(FormatFloat(255.0f), "255");
    EXPECT_EQ(FormatFloat(static_cast<float>(25 / 10.0)), "2.5");
    EXPECT_EQ(FormatFloat(static_cast<float>(3 / 10.0)), "0.3");
}

} // namespace
} // namespace orvalis::editor

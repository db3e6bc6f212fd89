#include "shared/PackageText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "shared/Package.h"
#include "shared/testing/ParamNames.h"

namespace orvalis {
namespace {

struct FloatText {
    float value;
    const char* text;
};

class FormatFloat : public ::testing::TestWithParam<FloatText> {};

TEST_P(FormatFloat, WritesSignBlankSevenDigitsAndTrailingBlank) {
    EXPECT_EQ(FormatPackageNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatFloat,
    ::testing::Values(FloatText{12.0f, " 12 "}, FloatText{-3.0f, "-3 "}, FloatText{0.5f, " .5 "},
                      FloatText{-0.7071f, "-.7071 "}, FloatText{0.00001f, " 1E-05 "},
                      FloatText{0.0001f, " .0001 "}, FloatText{0.000123456f, " .000123456 "},
                      FloatText{1.5e-7f, " 1.5E-07 "}, FloatText{1e-30f, " 1E-30 "},
                      FloatText{1234567.0f, " 1234567 "}, FloatText{9999999.0f, " 9999999 "},
                      FloatText{10000000.0f, " 1E+07 "}, FloatText{12345678.0f, " 1.234568E+07 "},
                      FloatText{-12345678.0f, "-1.234568E+07 "}, FloatText{3.4028235e38f, " 3.402823E+38 "},
                      FloatText{0.0f, " 0 "}, FloatText{-0.0f, " 0 "}, FloatText{2.5f, " 2.5 "},
                      FloatText{1.1f, " 1.1 "}, FloatText{0.1f, " .1 "}, FloatText{123.456f, " 123.456 "},
                      FloatText{499.75f, " 499.75 "}, FloatText{100.0f, " 100 "},
                      FloatText{1.0f / 3.0f, " .3333333 "}, FloatText{2.0f / 3.0f, " .6666667 "},
                      FloatText{255.0f, " 255 "}),
    [](const auto& info) { return "Value_" + ::orvalis::testing::NumberName(info.param.value); });

TEST(FormatInteger, WritesSignBlankAndTrailingBlank) {
    EXPECT_EQ(FormatPackageNumber(int32_t{12}), " 12 ");
    EXPECT_EQ(FormatPackageNumber(int32_t{-3}), "-3 ");
    EXPECT_EQ(FormatPackageNumber(int32_t{0}), " 0 ");
    EXPECT_EQ(FormatPackageNumber(std::numeric_limits<int32_t>::min()), "-2147483648 ");
}

TEST(FormatFloat, ReadsBackWithinSevenSignificantDigits) {
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> mantissa(-10.0f, 10.0f);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 2000; ++i) {
        const float value = mantissa(engine) * std::pow(10.0f, float(exponent(engine)));
        const auto back = ParseWholeFloat(FormatPackageNumber(value));
        ASSERT_TRUE(back.ok()) << FormatPackageNumber(value);
        EXPECT_NEAR(*back, value, std::fabs(value) * 5e-7f) << FormatPackageNumber(value);
    }
}

struct ByteLine {
    const char* text;
    int expected; // -1: overflow
};

class ReadByteLine : public ::testing::TestWithParam<ByteLine> {};

TEST_P(ReadByteLine, TakesLeadingNumberRoundedHalvesToEven) {
    const auto result = ParseByteLine(GetParam().text);
    if (GetParam().expected < 0) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().number, ErrorNumber::Overflow);
    } else {
        ASSERT_TRUE(result.ok()) << result.error().description;
        EXPECT_EQ(*result, GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadByteLine,
                         ::testing::Values(ByteLine{" 12 ", 12}, ByteLine{" 2.5 ", 2}, ByteLine{" 3.5 ", 4},
                                           ByteLine{"1.5", 2}, ByteLine{"abc", 0}, ByteLine{"", 0},
                                           ByteLine{"  7xyz", 7}, ByteLine{"\t9\t", 9}, ByteLine{" .5 ", 0},
                                           ByteLine{"-0.4", 0}, ByteLine{"1E2", 100}, ByteLine{"255.4", 255},
                                           ByteLine{"255.5", -1}, ByteLine{"256", -1}, ByteLine{"-1", -1},
                                           ByteLine{"1e999", -1}, ByteLine{"+20", 20}, ByteLine{"0012", 12}),
                         [](const auto& info) {
                             return "Text_" + ::orvalis::testing::NameFrom(info.param.text);
                         });

TEST(ReadWholeFloat, AcceptsBlanksAroundOneNumber) {
    EXPECT_EQ(*ParseWholeFloat(" -.7071 "), -0.7071f);
    EXPECT_EQ(*ParseWholeFloat(" 1E-05 "), 0.00001f);
    EXPECT_EQ(*ParseWholeFloat("12"), 12.0f);
    EXPECT_EQ(*ParseWholeFloat("+2.5"), 2.5f);
    EXPECT_EQ(*ParseWholeFloat("5."), 5.0f);
    EXPECT_EQ(*ParseWholeFloat("1e-50"), 0.0f);
    EXPECT_EQ(*ParseWholeFloat(" 1.234568E+07 "), 12345680.0f);
}

TEST(ReadWholeFloat, RejectsWhatIsNotOneNumber) {
    for (const char* text : {"", "   ", "abc", "1 2", "1.2.3", "12x", "-", ".", "E5"}) {
        const auto result = ParseWholeFloat(text);
        ASSERT_FALSE(result.ok()) << text;
        EXPECT_EQ(result.error().number, ErrorNumber::TypeMismatch) << text;
    }
    const auto huge = ParseWholeFloat("1e39");
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().number, ErrorNumber::Overflow);
}

TEST(ReadWholeInt32, RoundsAndChecksRange) {
    EXPECT_EQ(*ParseWholeInt32(" 2 "), 2);
    EXPECT_EQ(*ParseWholeInt32("2.5"), 2);
    EXPECT_EQ(*ParseWholeInt32("3.5"), 4);
    EXPECT_EQ(*ParseWholeInt32("-1"), -1);
    EXPECT_EQ(ParseWholeInt32("x").error().number, ErrorNumber::TypeMismatch);
    EXPECT_EQ(ParseWholeInt32("3000000000").error().number, ErrorNumber::Overflow);
}

TEST(SplitLines, AcceptsCrLfCrAndLf) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(SplitPackageLines("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(SplitPackageLines("a\rb\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(SplitPackageLines("a\r\n\r\n"), (Lines{"a", ""}));
    EXPECT_EQ(SplitPackageLines(""), Lines{});
}

} // namespace
} // namespace orvalis

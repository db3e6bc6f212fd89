/*
 * Checks the number-to-text helpers by exact string comparison. FormatFixed runs through a table
 * of cases, each holding a value, two digit counts and the text they must give, while FormatSingle
 * is checked directly with whole, fractional and infinite values.
 */
#include "viewer/runtime/NumberFormat.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"

namespace orvalis::viewer {
namespace {

struct FixedCase {
    double value;
    int integerDigits;
    int decimals;
    const char* expected;
};

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, FormatsThePattern) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.integerDigits, c.decimals), c.expected);
}

// The integer digit count is a minimum: 5.5 with two digits is padded to 05.5, while 100.0 keeps
// all three. Decimals are filled up or rounded to their count, so 2008/999 = 2.01001001... gives
// 2.01001. NaN and the infinities become words, whatever the counts.
INSTANTIATE_TEST_SUITE_P(Cases, FormatFixedTest,
                         ::testing::Values(FixedCase{0.0, 2, 1, "00.0"}, FixedCase{5.5, 2, 1, "05.5"},
                                           FixedCase{100.0, 2, 1, "100.0"}, FixedCase{2008.0 / 999.0, 1, 5, "2.01001"},
                                           FixedCase{999.0, 1, 5, "999.00000"}, FixedCase{0.5, 1, 2, "0.50"},
                                           FixedCase{-3.25, 1, 2, "-3.25"},
                                           FixedCase{std::numeric_limits<double>::quiet_NaN(), 1, 2, "NaN"},
                                           FixedCase{std::numeric_limits<double>::infinity(), 1, 2, "Infinity"},
                                           FixedCase{-std::numeric_limits<double>::infinity(), 2, 1, "-Infinity"}),
                         [](const auto& info) {
                             return ::orvalis::testing::NameFrom(std::string(info.param.expected) + "_from_" +
                                                                 ::orvalis::testing::NumberName(info.param.value));
                         });

TEST(FormatSingleTest, WholeNumbersHaveNoDecimals) {
    EXPECT_EQ(FormatSingle(185.0f), "185");
    EXPECT_EQ(FormatSingle(0.0f), "0");
    EXPECT_EQ(FormatSingle(12.5f), "12.5");
    EXPECT_EQ(FormatSingle(std::numeric_limits<float>::infinity()), "Infinity");
}

} // namespace
} // namespace orvalis::viewer

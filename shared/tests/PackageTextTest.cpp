/*
 * Checks the text layer beneath the package members: writing numbers, reading them back under
 * strict or lenient rules, and cutting text into lines. Literal tables fix the number format,
 * while random values from fixed seeds compare writing with reading and one parsing path with
 * another. For lines, the splitter that sees the whole text serves as the reference for the reader
 * that receives it in pieces. The reader is also held to its length limit and must pass on errors
 * from its source.
 */
#include "shared/PackageText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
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

// A minus sign or a blank comes first and a blank comes last. At most seven significant digits are
// kept, and a zero before the decimal point is dropped, so 0.5 gives " .5 ".
TEST_P(FormatFloat, WritesSignBlankSevenDigitsAndTrailingBlank) {
    EXPECT_EQ(FormatPackageNumber(GetParam().value), GetParam().text);
}

// The switch to an exponent lies between 9999999 and 10000000, where eight digits would be needed.
// Among small values, .000123456 stays plain while 0.00001 becomes 1E-05. Negative zero loses its
// sign. The largest float is written as 3.402823E+38, slightly below its real value, so the text
// still fits a float.
INSTANTIATE_TEST_SUITE_P(Table, FormatFloat,
                         ::testing::Values(FloatText{12.0f, " 12 "}, FloatText{-3.0f, "-3 "}, FloatText{0.5f, " .5 "},
                                           FloatText{-0.7071f, "-.7071 "}, FloatText{0.00001f, " 1E-05 "},
                                           FloatText{0.0001f, " .0001 "}, FloatText{0.000123456f, " .000123456 "},
                                           FloatText{1.5e-7f, " 1.5E-07 "}, FloatText{1e-30f, " 1E-30 "},
                                           FloatText{1234567.0f, " 1234567 "}, FloatText{9999999.0f, " 9999999 "},
                                           FloatText{10000000.0f, " 1E+07 "}, FloatText{12345678.0f, " 1.234568E+07 "},
                                           FloatText{-12345678.0f, "-1.234568E+07 "},
                                           FloatText{3.4028235e38f, " 3.402823E+38 "}, FloatText{0.0f, " 0 "},
                                           FloatText{-0.0f, " 0 "}, FloatText{2.5f, " 2.5 "}, FloatText{1.1f, " 1.1 "},
                                           FloatText{0.1f, " .1 "}, FloatText{123.456f, " 123.456 "},
                                           FloatText{499.75f, " 499.75 "}, FloatText{100.0f, " 100 "},
                                           FloatText{1.0f / 3.0f, " .3333333 "}, FloatText{2.0f / 3.0f, " .6666667 "},
                                           FloatText{255.0f, " 255 "}),
                         [](const auto& info) { return "Value_" + ::orvalis::testing::NumberName(info.param.value); });

// Integers are not cut to seven digits: the smallest int32_t keeps all ten. The braces with
// int32_t select the integer overload.
TEST(FormatInteger, WritesSignBlankAndTrailingBlank) {
    EXPECT_EQ(FormatPackageNumber(int32_t{12}), " 12 ");
    EXPECT_EQ(FormatPackageNumber(int32_t{-3}), "-3 ");
    EXPECT_EQ(FormatPackageNumber(int32_t{0}), " 0 ");
    EXPECT_EQ(FormatPackageNumber(std::numeric_limits<int32_t>::min()), "-2147483648 ");
}

// Exact equality cannot be asked for, since a float may need nine digits to survive as text.
// Rounding to seven digits moves a value by at most half a unit in the last digit, which is 5e-7
// of the value when it starts with 1.000000 and less for larger leading digits.
TEST(FormatFloat, ReadsBackWithinSevenSignificantDigits) {
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> mantissa(-10.0f, 10.0f);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 2000; ++i) {
        // The magnitude stays below about 1e13, far inside the range of a float, so no value
        // overflows on the way.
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

// This is the lenient reader: it takes the number at the start of the line and ignores the rest,
// so "  7xyz" gives 7, and a line with no number gives 0.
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

// The limit applies to the rounded value: 255.4 becomes 255 and fits, 255.5 becomes 256 and does
// not. An exponent as large as 1e999 must be an overflow, not the 0 given for text without a
// number.
INSTANTIATE_TEST_SUITE_P(Table, ReadByteLine,
                         ::testing::Values(ByteLine{" 12 ", 12}, ByteLine{" 2.5 ", 2}, ByteLine{" 3.5 ", 4},
                                           ByteLine{"1.5", 2}, ByteLine{"abc", 0}, ByteLine{"", 0},
                                           ByteLine{"  7xyz", 7}, ByteLine{"\t9\t", 9}, ByteLine{" .5 ", 0},
                                           ByteLine{"-0.4", 0}, ByteLine{"1E2", 100}, ByteLine{"255.4", 255},
                                           ByteLine{"255.5", -1}, ByteLine{"256", -1}, ByteLine{"-1", -1},
                                           ByteLine{"1e999", -1}, ByteLine{"+20", 20}, ByteLine{"0012", 12}),
                         [](const auto& info) { return "Text_" + ::orvalis::testing::NameFrom(info.param.text); });

// A number too small for a float, such as 1e-50, is accepted as zero. The last case shows the loss
// from writing: 12345678 is stored as 1.234568E+07 and comes back as 12345680.
TEST(ReadWholeFloat, AcceptsBlanksAroundOneNumber) {
    EXPECT_EQ(*ParseWholeFloat(" -.7071 "), -0.7071f);
    EXPECT_EQ(*ParseWholeFloat(" 1E-05 "), 0.00001f);
    EXPECT_EQ(*ParseWholeFloat("12"), 12.0f);
    EXPECT_EQ(*ParseWholeFloat("+2.5"), 2.5f);
    EXPECT_EQ(*ParseWholeFloat("5."), 5.0f);
    EXPECT_EQ(*ParseWholeFloat("1e-50"), 0.0f);
    EXPECT_EQ(*ParseWholeFloat(" 1.234568E+07 "), 12345680.0f);
}

// The strict reader wants the whole text to be one number, so "12x" and "abc", which the byte
// reader accepts, are type mismatches here.
TEST(ReadWholeFloat, RejectsWhatIsNotOneNumber) {
    for (const char* text : {"", "   ", "abc", "1 2", "1.2.3", "12x", "-", ".", "E5"}) {
        const auto result = ParseWholeFloat(text);
        ASSERT_FALSE(result.ok()) << text;
        EXPECT_EQ(result.error().number, ErrorNumber::TypeMismatch) << text;
    }
    // 1e39 is well formed but above the largest float, about 3.4e38, so it is an overflow and not
    // a mismatch.
    const auto huge = ParseWholeFloat("1e39");
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().number, ErrorNumber::Overflow);
}

// Standard parsers such as strtof accept inf, nan and hexadecimal forms, and would read the 1 of
// "1e" and stop. None of that may leak into the package format.
TEST(ReadWholeFloat, RejectsNamesOfSpecialValues) {
    for (const char* text : {"inf", "-inf", "nan", "infinity", "1nan", "0x1p3", "1e", "1e+", "--1"}) {
        const auto result = ParseWholeFloat(text);
        EXPECT_FALSE(result.ok()) << text;
    }
}

// A plain number is read by a direct path and one with a plus sign by the general one; both must
// give the very same float, or the same error, for every shape of number.
TEST(ReadWholeFloat, DirectAndGeneralPathsAgree) {
    std::mt19937 engine(41);
    // The exponents crowd the edges of a float: the largest is near 3.4e38 and the smallest above
    // zero near 1.4e-45. With e400 and e-400 the text leaves the range of a double as well.
    const char* exponents[] = {"", "e5", "E-05", "e38", "E39", "e-38", "e-45", "e-46", "E+07", "e-400", "e400"};
    auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += char('0' + engine() % 10);
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text = digits(1 + int(engine() % 12));
        // The count may be 0, which produces a number ending in its point, such as "5.".
        if (engine() % 2) text.append(".").append(digits(int(engine() % 10)));
        text += exponents[engine() % std::size(exponents)];
        const auto direct = ParseWholeFloat(text);
        std::string signed_ = "+"; // appended: g++ 12 warns falsely on "+" + text
        signed_ += text;
        const auto general = ParseWholeFloat(signed_);
        ASSERT_EQ(direct.ok(), general.ok()) << text;
        // Comparing bits is stricter than ==, which would treat 0 and -0 as equal. When both paths
        // fail, their error numbers must match too.
        if (direct.ok())
            ASSERT_EQ(std::bit_cast<uint32_t>(*direct), std::bit_cast<uint32_t>(*general)) << text;
        else
            ASSERT_EQ(direct.error().number, general.error().number) << text;
    }
}

// Whole numbers use the strict rules but may have a fraction, which is rounded with ties to even:
// 2.5 gives 2 and 3.5 gives 4. 3000000000 is above 2147483647 and overflows.
TEST(ReadWholeInt32, RoundsAndChecksRange) {
    EXPECT_EQ(*ParseWholeInt32(" 2 "), 2);
    EXPECT_EQ(*ParseWholeInt32("2.5"), 2);
    EXPECT_EQ(*ParseWholeInt32("3.5"), 4);
    EXPECT_EQ(*ParseWholeInt32("-1"), -1);
    EXPECT_EQ(ParseWholeInt32("x").error().number, ErrorNumber::TypeMismatch);
    EXPECT_EQ(ParseWholeInt32("3000000000").error().number, ErrorNumber::Overflow);
}

// A carriage return followed by a line feed counts as one ending. An ending closes its line
// without opening another, so "a\r\n\r\n" has two lines and empty text has none.
TEST(SplitLines, AcceptsCrLfCrAndLf) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(SplitPackageLines("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(SplitPackageLines("a\rb\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(SplitPackageLines("a\r\n\r\n"), (Lines{"a", ""}));
    EXPECT_EQ(SplitPackageLines(""), Lines{});
}

} // namespace
} // namespace orvalis

namespace orvalis {
namespace {

// The line reader handed a text in pieces of every small size must give the same lines as the
// splitter that sees the whole text.
std::vector<std::string> ReadAllLines(const std::string& text, size_t pieceBytes) {
    // Captured by reference, so each call of the source continues where the one before stopped.
    size_t at = 0;
    PackageLineReader reader(
        [&](char* buffer, size_t capacity) -> Result<size_t> {
            // Once the text is used up this is 0, which tells the reader that its source has
            // ended.
            const size_t n = std::min({pieceBytes, capacity, text.size() - at});
            std::copy_n(text.data() + at, n, buffer);
            at += n;
            return n;
        },
        "test");
    std::vector<std::string> lines;
    while (true) {
        auto line = reader.Next();
        EXPECT_TRUE(line.ok());
        // A failed expectation does not stop the loop, so an error must end it here, as the end of
        // the text does, before the line is dereferenced.
        if (!line || !*line) break;
        // Copied into a string, so the list does not depend on how long the reader keeps a line's
        // bytes.
        lines.emplace_back(**line);
        EXPECT_EQ(reader.LinesRead(), lines.size());
    }
    return lines;
}

struct LineText {
    const char* name;
    std::string text;
};

class LineReader : public ::testing::TestWithParam<LineText> {};

TEST_P(LineReader, GivesTheSplittersLinesWhateverThePieces) {
    std::vector<std::string> expected;
    for (std::string_view line : SplitPackageLines(GetParam().text)) expected.emplace_back(line);
    // Small pieces put the cut inside a line ending: in pieces of 2, "a\r\nbc\r\n" arrives as
    // "a\r", "\nb", "c\r", "\n". The reader must remember the carriage return across calls, or it
    // would report an extra empty line.
    for (size_t piece = 1; piece <= 5; ++piece)
        EXPECT_EQ(ReadAllLines(GetParam().text, piece), expected) << "pieces of " << piece;
    // The same lines must come out when the reader is given the text directly instead of a source
    // function.
    PackageLineReader whole(std::string_view(GetParam().text), "test");
    std::vector<std::string> lines;
    for (auto line = whole.Next(); line.ok() && *line; line = whole.Next()) lines.emplace_back(**line);
    EXPECT_EQ(lines, expected);
}

// CrThenLf mixes endings: "a\r\r\nb\n\rc" is a, an empty line, b, an empty line and c, because a
// line feed followed by a carriage return counts as two endings. LoneCrAtTheEnd leaves the reader
// waiting for a line feed that never comes.
INSTANTIATE_TEST_SUITE_P(Table, LineReader,
                         ::testing::Values(LineText{"Empty", ""}, LineText{"CrLf", "a\r\nbc\r\n"},
                                           LineText{"Cr", "a\rbc\r"}, LineText{"Lf", "a\nbc\n"},
                                           LineText{"NoEndingAtTheEnd", "a\r\nbc"},
                                           LineText{"CrThenLf", "a\r\r\nb\n\rc"},
                                           LineText{"EmptyLines", "\r\n\r\n\n\r"}, LineText{"LoneCrAtTheEnd", "abc\r"},
                                           LineText{"Thirteen", " 1 \r\n 2 \r\n 3 \r\n 4 \r\n"
                                                                " 5 \r\n 6 \r\n 7 \r\n 8 \r\n 9 \r\n"
                                                                "a\r\nb\r\nc\r\nd\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit counts the line without its ending: 65536 bytes pass and one more is refused. The
// short first line makes the message prove that it names the right line number.
TEST(LineReader, RefusesALineLongerThanTheLimit) {
    const std::string longest(kMaxPackageLineBytes, 'x');
    EXPECT_EQ(ReadAllLines(longest + "\r\n", 4096), std::vector<std::string>{longest});
    const std::string text = "first\r\n" + longest + "x\r\n";
    PackageLineReader reader(std::string_view(text), "settings");
    ASSERT_TRUE(reader.Next().ok());
    const auto second = reader.Next();
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().number, ErrorNumber::InvalidFileFormat);
    EXPECT_EQ(second.error().description, "Invalid file format: line 2 of the settings is longer than 65536 bytes");
}

// The source never ends and never gives a line ending, so a reader that looked for one before
// checking the length would not return. The bound allows two pieces beyond the limit, because
// bytes arrive a piece at a time.
TEST(LineReader, StopsAtALongLineWithoutReadingItAll) {
    size_t handedOut = 0;
    PackageLineReader reader(
        [&](char* buffer, size_t capacity) -> Result<size_t> {
            std::fill_n(buffer, capacity, 'x'); // an endless line
            handedOut += capacity;
            return capacity;
        },
        "object list");
    EXPECT_FALSE(reader.Next().ok());
    EXPECT_LE(handedOut, kMaxPackageLineBytes + 2 * PackageLineReader::kPieceBytes);
}

// The source's error must arrive unchanged, with neither the reader's name nor a line number added
// to its description.
TEST(LineReader, PassesOnTheErrorOfItsSource) {
    PackageLineReader reader([](char*, size_t) -> Result<size_t> { return MakeError(75, "unreadable"); }, "x");
    const auto line = reader.Next();
    ASSERT_FALSE(line.ok());
    EXPECT_EQ(line.error().description, "unreadable");
}

} // namespace
} // namespace orvalis

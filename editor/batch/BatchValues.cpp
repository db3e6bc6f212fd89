/*
 * Turns the words of a batch script into typed values, or into an error that quotes the word and
 * says what was expected in its place. The number parsers rest on std::from_chars, which ignores
 * the locale and skips no leading blanks, and they accept a text only when it is consumed to its
 * last character. The list parsers split at commas first and then check each part. No state is
 * shared, so the functions can be called in any order.
 */
#include "editor/batch/BatchValues.h"

#include <charconv>
#include <cmath>

#include "shared/FileName.h"
#include "shared/OneLineText.h"

namespace orvalis::editor {

namespace {
// `expected` has to complete the sentence "... is not", as in: radius: "abc" is not a whole number
// from 0 to 250.
Error ValueError(std::string_view what, std::string_view text, std::string_view expected) {
    return MakeError(ErrorNumber::Unnumbered,
                     std::string(what) + ": \"" + OneLineText(text) + "\" is not " + std::string(expected));
}

std::string RangeText(int64_t min, int64_t max) {
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

// n commas give n + 1 parts, so an empty text gives one empty part and "a,,b" gives three. The
// parts are views into `text` and last only as long as its characters do.
std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string_view::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    // After a trailing comma `start` equals the text's size, which substr allows, and the last
    // part is empty.
    parts.push_back(text.substr(start));
    return parts;
}

template <class T> bool ParseWholeText(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [last, fault] = std::from_chars(text.data(), end, value);
    // "12x" parses as 12 but leaves `last` short of `end`, and a number too large for T sets
    // `fault`; both are refused.
    return fault == std::errc() && last == end && !text.empty();
}
} // namespace

Result<int64_t> ParseWhole(std::string_view text, int64_t min, int64_t max, std::string_view what) {
    int64_t value = 0;
    if (!ParseWholeText(text, value) || value < min || value > max) return ValueError(what, text, RangeText(min, max));
    return value;
}

Result<uint64_t> ParseSeed(std::string_view text) {
    uint64_t value = 0;
    // No range check is needed: 18446744073709551616 overflows the type, and from_chars takes no
    // minus sign for an unsigned one.
    if (!ParseWholeText(text, value)) return ValueError("seed", text, "a whole number from 0 to 18446744073709551615");
    return value;
}

Result<double> ParseNumber(std::string_view text, double min, double max, std::string_view what) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [last, fault] = std::from_chars(text.data(), end, value);
    // from_chars also reads "nan", which fails every comparison; asking for "inside the range" and
    // negating it refuses NaN, where `value < min || value > max` would let it through.
    if (fault != std::errc() || last != end || text.empty() || !(value >= min && value <= max))
        return ValueError(what, text, "a number from " + FormatFloat(float(min)) + " to " + FormatFloat(float(max)));
    return value;
}

Result<int64_t> ParseOnGrid(std::string_view text, double min, double max, double step, std::string_view what) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    // The fixed format stops at an exponent, so "1e2" is left partly unread and refused.
    const auto [last, fault] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    const std::string expected = "a number from " + FormatFloat(float(min)) + " to " + FormatFloat(float(max)) +
                                 " in steps of " + FormatFloat(float(step));
    if (fault != std::errc() || last != end || text.empty() || !(value >= min && value <= max))
        return ValueError(what, text, expected);
    // Positions count from zero, not from `min`: with step 0.5 the text 1.5 gives 3. `step` must
    // not be zero.
    const double position = value / step;
    const double whole = std::nearbyint(position);
    // Division leaves tiny errors, such as 0.3 / 0.1 falling just under 3, so a billionth of a
    // step is tolerated; 0.35 gives 3.5 and is refused.
    if (std::fabs(position - whole) > 1e-9) return ValueError(what, text, expected);
    return static_cast<int64_t>(whole);
}

Result<std::vector<int64_t>> ParseWholeList(std::string_view text, size_t count, int64_t min, int64_t max,
                                            std::string_view what) {
    const auto parts = SplitCommas(text);
    const std::string expected = std::to_string(count) + " whole numbers from " + std::to_string(min) + " to " +
                                 std::to_string(max) + " separated by commas";
    if (parts.size() != count) return ValueError(what, text, expected);
    std::vector<int64_t> values;
    for (std::string_view part : parts) {
        int64_t value = 0;
        // One bad part refuses the whole list, and the error quotes the full text rather than the
        // part.
        if (!ParseWholeText(part, value) || value < min || value > max) return ValueError(what, text, expected);
        values.push_back(value);
    }
    return values;
}

Result<std::vector<std::string>> ParseNameList(std::string_view text, size_t count, std::string_view what) {
    const auto parts = SplitCommas(text);
    if (parts.size() != count) return ValueError(what, text, std::to_string(count) + " file names separated by commas");
    std::vector<std::string> names;
    for (std::string_view part : parts) {
        // Empty parts are kept, so "a,,b" still has b in third place; here the error quotes only
        // the bad part.
        if (!part.empty() && !IsBareFileName(part)) return ValueError(what, part, "a file name without a folder");
        names.emplace_back(part);
    }
    return names;
}

Result<std::string> ParseBareName(std::string_view text, std::string_view what) {
    if (!IsBareFileName(text)) return ValueError(what, text, "a file name without a folder");
    return std::string(text);
}

Result<bool> ParseYesNo(std::string_view text, std::string_view what) {
    if (text == "yes") return true;
    if (text == "no") return false;
    return ValueError(what, text, "yes or no");
}

std::string FormatFloat(float value) {
    char buffer[32];
    const auto [end, fault] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the two ends.
    return fault == std::errc() ? std::string(buffer, end) : std::string("?");
}

} // namespace orvalis::editor

#pragma once
// The text conventions of the package's settings and object-list members: how numbers are written,
// how lines end, and the forgiving number readers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/Result.h"

namespace orvalis {

inline constexpr std::string_view kPackageLineEnd = "\r\n";

// Splits text into lines ended by CR LF, CR or LF; a last line without an ending still counts.
std::vector<std::string_view> SplitPackageLines(std::string_view text);

// Removes blanks (spaces and tabs) at both ends.
std::string_view StripBlanks(std::string_view text);

// The decimal number the text starts with (sign, digits, point, exponent); 0 when it starts with
// none. Leading blanks are skipped.
double LeadingNumber(std::string_view text);

// A line that must be one number and nothing else, blanks around it allowed.
Result<float> ParseWholeFloat(std::string_view text);
Result<int32_t> ParseWholeInt32(std::string_view text);

// A settings line read as a byte: leading number, rounded halves to even, 0..255 or an overflow.
Result<uint8_t> ParseByteLine(std::string_view text);

// Appends FormatPackageNumber(value) without building a temporary string per value.
void AppendPackageNumber(std::string& out, float value);
void AppendPackageNumber(std::string& out, int32_t value);

} // namespace orvalis

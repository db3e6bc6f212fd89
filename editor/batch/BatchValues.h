#pragma once
// Reading the values a batch script gives: whole numbers within a control's range, numbers on a
// slider's grid, comma lists and bare file names. Errors name the option they belong to.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/Result.h"

namespace orvalis::editor {

// A whole number in min..max, written in plain decimal digits with an optional minus sign.
Result<int64_t> ParseWhole(std::string_view text, int64_t min, int64_t max, std::string_view what);
// The seed: any whole number 0..2^64 - 1.
Result<uint64_t> ParseSeed(std::string_view text);
// A decimal number in min..max, in plain or exponent notation.
Result<double> ParseNumber(std::string_view text, double min, double max, std::string_view what);
// A decimal number on the grid min, min + step, ... max; returns its position value ÷ step, so
// the caller recomputes the value the way the control does.
Result<int64_t> ParseOnGrid(std::string_view text, double min, double max, double step, std::string_view what);
// `count` whole numbers in min..max separated by commas (a colour: 255,128,0).
Result<std::vector<int64_t>> ParseWholeList(std::string_view text, size_t count, int64_t min, int64_t max,
                                            std::string_view what);
// `count` names separated by commas, each empty or a bare file name (no folder part).
Result<std::vector<std::string>> ParseNameList(std::string_view text, size_t count, std::string_view what);
// A file name without any folder part, as the obj and tex folders are searched with.
Result<std::string> ParseBareName(std::string_view text, std::string_view what);
// yes or no.
Result<bool> ParseYesNo(std::string_view text, std::string_view what);

// The shortest decimal text that reads back as the same 32-bit float (0.3, 255, 1e-05).
std::string FormatFloat(float value);

} // namespace orvalis::editor

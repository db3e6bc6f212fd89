#pragma once
// Number texts as the viewer's reports and overlays show them, with the user's decimal separator.
//
// Non-finite values (a division by a zero frame count, for instance) are printed in one way
// everywhere: "NaN", "Infinity" or "-Infinity", in place of the number and without padding.
#include <string>

namespace orvalis::viewer {

// The user's decimal separator (from the system locale, "." in the C locale).
std::string DecimalSeparator();

// At least `minIntegerDigits` integer digits (zero-padded) and exactly `decimals` decimals, rounded
// to nearest: FormatFixed(x, 1, 2) is the pattern "0.00", FormatFixed(x, 2, 1) is "00.0".
std::string FormatFixed(double value, int minIntegerDigits, int decimals);

// A 32-bit float as plain text: up to seven significant digits, no trailing zeros, no decimal
// separator for whole numbers (185 → "185", 12.5 → "12.5").
std::string FormatSingle(float value);

// "NaN", "Infinity", "-Infinity"; empty for finite values.
std::string NonFiniteText(double value);

} // namespace orvalis::viewer

#pragma once
// How the editor writes numbers into its labels and lists.
#include <QString>

namespace orvalis::editor {

// The shortest decimal text that reads back as the value: 0.25, 12.5, 250.
QString ShortestNumber(double value);

// A 32-bit float in general format, at most 7 significant digits, exponent written as E-05.
QString GeneralNumber(float value);

// Rounds to the nearest integer (halves to even) and limits it to low..high; NaN gives low.
int RoundedWithin(double value, int low, int high);

} // namespace orvalis::editor

/*
 * Turns numbers into display text and positions into bounded integers.
 */
#include "editor/ui/UiText.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace orvalis::editor {

QString ShortestNumber(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QString GeneralNumber(float value) { return QString::number(static_cast<double>(value), 'g', 7).toUpper(); }

int RoundedWithin(double value, int low, int high) {
    // NaN would pass through clamp, and converting it to int is undefined. Clamping before the
    // cast also rules out overflow.
    if (std::isnan(value)) return low;
    const double rounded = std::nearbyint(std::clamp(value, double(low), double(high)));
    return static_cast<int>(rounded);
}

} // namespace orvalis::editor

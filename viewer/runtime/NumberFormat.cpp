/*
 * Formats numbers with snprintf and then puts in the locale's decimal separator; both formatters
 * hand non-finite values to NonFiniteText first.
 */
#include "viewer/runtime/NumberFormat.h"

#include <cmath>
#include <cstdio>

#include <QLocale>

namespace orvalis::viewer {

namespace {
std::string WithSeparator(std::string text) {
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, DecimalSeparator());
    return text;
}
} // namespace

std::string DecimalSeparator() { return QLocale().decimalPoint().toStdString(); }

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return {};
}

std::string FormatFixed(double value, int minIntegerDigits, int decimals) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    // The width counts the point and decimals, and a minus sign gets one more place so it does not
    // use up a digit: FormatFixed(-3.14, 2, 1) has width 5 and gives "-03.1".
    const int width = minIntegerDigits + (decimals > 0 ? decimals + 1 : 0);
    // The largest double has 309 integer digits, which fit here with room for sign, point and
    // decimals.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%0*.*f", width + (std::signbit(value) ? 1 : 0), decimals, value);
    return WithSeparator(buffer);
}

std::string FormatSingle(float value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return WithSeparator(buffer);
}

} // namespace orvalis::viewer

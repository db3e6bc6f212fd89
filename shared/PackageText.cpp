/*
 * Turns the text of a package into lines and numbers and numbers back into text. Lines come either
 * as one vector of views or singly from a reader, whose Next looks for a line end in data_, calls
 * Refill when the window runs out and lets Take check the length and move pos_ on. For numbers,
 * ScanNumber splits a text into sign, mantissa and exponent, and CanonicalText joins these into a
 * form from_chars accepts. The strict parsers reject leftover characters, while LeadingNumber
 * ignores them. Written numbers carry a sign or blank in front and a blank behind, which the
 * parsers strip again.
 */
#include "shared/PackageText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "shared/Numeric.h"
#include "shared/OneLineText.h"
#include "shared/Package.h"

namespace orvalis {

std::vector<std::string_view> SplitPackageLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Ends without adding an empty line when the text finishes with a line ending, so "a\r\n" is
    // one line and an empty text has none. The views point into the caller's text, which must
    // outlive them.
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one ending: in "a\r\n\nb" the first LF is skipped with its CR and the
        // second ends an empty line, giving "a", "" and "b".
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

namespace {

// The first CR or LF from `from` on; a plain loop, as find_first_of tests every character
// against the set one call at a time.
std::size_t FindLineEnd(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] == '\r' || text[i] == '\n') return i;
    return std::string_view::npos;
}

} // namespace

PackageLineReader::PackageLineReader(TextPieceReader read, std::string what)
    : read_(std::move(read)), what_(std::move(what)) {}

// With end_ set from the start, Next never reaches Refill, so the unset read_ is never called.
PackageLineReader::PackageLineReader(std::string_view text, std::string what)
    : data_(text), end_(true), what_(std::move(what)) {}

// Drops the consumed bytes and appends one more piece behind the unfinished line. This moves or
// overwrites the buffer, which is why a line from Next is valid only until the next call.
Result<void> PackageLineReader::Refill() {
    storage_.erase(0, pos_);
    pos_ = 0;
    const std::size_t kept = storage_.size();
    storage_.resize(kept + kPieceBytes);
    auto read = read_(storage_.data() + kept, kPieceBytes);
    // Cuts the buffer back to the bytes really delivered, none after a failed read, so the
    // unfilled tail is never scanned as text.
    storage_.resize(kept + (read ? *read : 0));
    // The view must be set again after the resizing, before the error return too, or it would
    // point at a released or shifted buffer.
    data_ = storage_;
    if (!read) return read.error();
    // Only a read of zero bytes marks the end; a short piece just leads to another read.
    if (*read == 0) end_ = true;
    return {};
}

Result<std::optional<std::string_view>> PackageLineReader::Take(std::size_t length, std::size_t next) {
    // Checked before pos_ and lines_ change, so after this error another Next meets the same line
    // again. lines_ still counts the lines returned, hence the + 1 for the one at fault.
    if (length > kMaxPackageLineBytes)
        return MakeError(ErrorNumber::InvalidFileFormat, "Invalid file format: line " + std::to_string(lines_ + 1) +
                                                             " of the " + what_ + " is longer than " +
                                                             std::to_string(kMaxPackageLineBytes) + " bytes");
    const std::string_view line = data_.substr(pos_, length);
    pos_ = next;
    ++lines_;
    return std::optional<std::string_view>(line);
}

Result<std::optional<std::string_view>> PackageLineReader::Next() {
    while (true) {
        const std::size_t end = FindLineEnd(data_, pos_);
        if (end != std::string_view::npos) {
            const bool cr = data_[end] == '\r';
            if (cr && end + 1 == data_.size() && !end_) {
                // A CR at the end of a piece: whether an LF follows decides where the next line starts.
                if (auto filled = Refill(); !filled) return filled.error();
                // Refill has moved the line's start to position 0, so the search begins again. If
                // no bytes came, end_ is now set and the CR is taken as a complete ending.
                continue;
            }
            // For "ab\r\n" at position 0, end is 2 and the next line starts at 4; after a lone CR
            // or LF it starts one past it.
            const std::size_t next = cr && end + 1 < data_.size() && data_[end + 1] == '\n' ? end + 2 : end + 1;
            return Take(end - pos_, next);
        }
        const std::size_t rest = data_.size() - pos_;
        if (end_) {
            if (rest == 0) return std::optional<std::string_view>();
            return Take(rest, data_.size());
        }
        // Take is sure to fail here. Without this test a text lacking line ends would make the
        // buffer grow with every Refill. Exactly kMaxPackageLineBytes is still allowed, as the
        // ending may be the next byte.
        if (rest > kMaxPackageLineBytes) return Take(rest, data_.size());
        if (auto filled = Refill(); !filled) return filled.error();
    }
}

std::string_view StripBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number at the start of a text, taken apart so it can be handed to from_chars
// (which reads neither a plus sign nor a bare leading point on every library).
struct ScannedNumber {
    bool negative = false;
    std::string mantissa; // digits with at most one point, never empty when found
    long exponent = 0;
    size_t length = 0; // characters consumed
    bool found = false;
};

ScannedNumber ScanNumber(std::string_view text) {
    ScannedNumber n;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) n.negative = text[i++] == '-';
    bool digits = false;
    while (i < text.size() && IsDigit(text[i])) n.mantissa += text[i++], digits = true;
    if (i < text.size() && text[i] == '.') {
        n.mantissa += text[i++];
        while (i < text.size() && IsDigit(text[i])) n.mantissa += text[i++], digits = true;
    }
    // A sign or point alone is no number; the empty result has found false and length 0.
    if (!digits) return {};
    n.found = true;
    n.length = i;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        // The exponent letter belongs to the number only when a digit follows. For "12E" the
        // length stays 2, so LeadingNumber gives 12 while ScanWholeNumber reports a type mismatch.
        if (j < text.size() && IsDigit(text[j])) {
            long exponent = 0;
            while (j < text.size() && IsDigit(text[j])) {
                // Stops growing at six digits, so a long exponent cannot overflow the long; its
                // remaining digits are still consumed. 1E1234567 is kept as 123456.
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            n.exponent = negativeExponent ? -exponent : exponent;
            n.length = j;
        }
    }
    return n;
}

std::string CanonicalText(const ScannedNumber& n) {
    // The extra zero supplies a digit before a leading point, and a plus sign is dropped: "+.5D2"
    // becomes "0.5e2".
    std::string text = n.negative ? "-0" : "0";
    text += n.mantissa;
    text += 'e';
    text += std::to_string(n.exponent);
    return text;
}

bool MantissaIsZero(const std::string& mantissa) { return mantissa.find_first_of("123456789") == std::string::npos; }

double ToDouble(const ScannedNumber& n) {
    const std::string text = CanonicalText(n);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Tell an overflow from an underflow by where the first significant digit sits.
        const size_t point = n.mantissa.find('.');
        const long integerDigits = static_cast<long>(point == std::string::npos ? n.mantissa.size() : point);
        const long firstDigit = static_cast<long>(n.mantissa.find_first_of("123456789"));
        const long magnitude = n.exponent + integerDigits - firstDigit - (firstDigit > integerDigits ? 1 : 0);
        // from_chars leaves value untouched when out of range, so the result is chosen here:
        // 12.5E400 has magnitude 400 + 2 - 0 = 402 and becomes infinity.
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (n.negative) value = -value;
    }
    // Must come last: without a digit from 1 to 9 the search above finds no position and the
    // magnitude means nothing. A zero stays zero whatever its exponent and keeps its sign.
    if (MantissaIsZero(n.mantissa)) value = n.negative ? -0.0 : 0.0;
    return value;
}

Error TypeMismatch(std::string_view text) {
    return MakeError(ErrorNumber::TypeMismatch, "Type mismatch: \"" + OneLineText(text) + "\" is not a number");
}

Error Overflow(std::string_view text, std::string_view range) {
    return MakeError(ErrorNumber::Overflow, "Overflow: " + OneLineText(text) + " is outside " + std::string(range));
}

Result<ScannedNumber> ScanWholeNumber(std::string_view text) {
    const std::string_view stripped = StripBlanks(text);
    ScannedNumber n = ScanNumber(stripped);
    // An empty or blank line fails here too, since no number is found in it.
    if (!n.found || n.length != stripped.size()) return TypeMismatch(stripped);
    return n;
}

} // namespace

double LeadingNumber(std::string_view text) {
    const ScannedNumber n = ScanNumber(StripBlanks(text));
    return n.found ? ToDouble(n) : 0.0;
}

Result<float> ParseWholeFloat(std::string_view text) {
    // The usual line (" 12.5 ", "-3 ", " 1E-05 ") read directly: a digit first, consumed whole and
    // in range. from_chars rounds correctly, so the value is the one the general path gives;
    // everything else (a plus sign, a leading point, a D exponent, errors) takes that path.
    const std::string_view stripped = StripBlanks(text);
    const size_t first = !stripped.empty() && stripped[0] == '-' ? 1 : 0;
    // Requiring a digit keeps from_chars from accepting "inf" or "nan", which the general path
    // reports as a type mismatch.
    if (first < stripped.size() && IsDigit(stripped[first])) {
        float value = 0.0f;
        const auto [end, ec] = std::from_chars(stripped.data(), stripped.data() + stripped.size(), value);
        if (ec == std::errc() && end == stripped.data() + stripped.size()) return value;
    }
    auto scanned = ScanWholeNumber(text);
    if (!scanned) return scanned.error();
    const std::string canonical = CanonicalText(*scanned);
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    (void)end;
    if (ec == std::errc()) return value;
    const double wide = ToDouble(*scanned);
    // Out of range for a float means too large or too small, and the double tells which: 1E39 is
    // an overflow, while 1E-50 passes and becomes 0.
    if (std::fabs(wide) >= 1.0) return Overflow(StripBlanks(text), "the range of a single");
    return static_cast<float>(wide);
}

Result<int32_t> ParseWholeInt32(std::string_view text) {
    auto scanned = ScanWholeNumber(text);
    if (!scanned) return scanned.error();
    const double rounded = RoundHalfEven(ToDouble(*scanned));
    // Tested after rounding and before the cast, which is undefined for a value that does not fit.
    // 2147483647.5 rounds to 2147483648 and overflows; -2147483648.5 rounds to the lowest value
    // and passes. Infinity fails as well.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return Overflow(StripBlanks(text), "the range of a long integer");
    return static_cast<int32_t>(rounded);
}

Result<uint8_t> ParseByteLine(std::string_view text) {
    // Text without a leading number reads as 0 and is accepted; 254.5 gives 254, while 255.5
    // rounds to 256 and overflows.
    const double rounded = RoundHalfEven(LeadingNumber(text));
    if (!(rounded >= 0.0 && rounded <= 255.0)) return Overflow(StripBlanks(text), "0..255");
    return static_cast<uint8_t>(rounded);
}

namespace {

// Seven significant digits in the notation the package's text lines use: fixed for magnitudes
// from 1E-04 up to below 1E+07, otherwise mantissa and a signed exponent of at least two digits.
void AppendMagnitude(std::string& out, float magnitude) {
    char buffer[32];
    // This format fixes the positions read below: first digit at 0, six more from 2, signed
    // exponent from 9. 1234.5 gives "1.234500e+03", so digits become 12345 and exponent 3.
    // Rounding may raise the exponent, so it has to precede the choice of notation. The magnitude
    // must be finite and above zero, which AppendPackageNumber sees to.
    std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(magnitude));
    std::string digits;
    digits += buffer[0];
    digits.append(buffer + 2, 6);
    const int exponent = std::atoi(buffer + 9);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    if (exponent < -4 || exponent >= 7) {
        // 1.5E+10 has digits 15 and exponent 10; a single digit gets no point, as in 1E-05.
        out += digits[0];
        if (count > 1) out.append(".").append(digits, 1);
        std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += buffer;
    } else if (exponent < 0) {
        // No zero stands before the point: 0.05 has digit 5 and exponent -2, so one zero follows
        // the point, giving .05.
        out += '.';
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        // 1200 has digits 12 and four integer places, so two zeros are added; 12.5 has digits 125
        // and two places, so the rest follows a point.
        const int integerDigits = exponent + 1;
        out.append(digits, 0, static_cast<size_t>(std::min(count, integerDigits)));
        if (count < integerDigits) out.append(static_cast<size_t>(integerDigits - count), '0');
        if (count > integerDigits) out.append(".").append(digits, static_cast<size_t>(integerDigits));
    }
}

} // namespace

void AppendPackageNumber(std::string& out, float value) {
    if (std::isnan(value)) {
        out += " NaN ";
        return;
    }
    // Negative zero is written as " 0 ", without its sign. NaN has to be handled earlier, as its
    // sign bit may be set.
    out += std::signbit(value) && value != 0.0f ? '-' : ' ';
    if (value == 0.0f)
        out += '0';
    else if (std::isinf(value))
        out += "Inf";
    else
        AppendMagnitude(out, std::fabs(value));
    out += ' ';
}

void AppendPackageNumber(std::string& out, int32_t value) {
    out += value < 0 ? '-' : ' ';
    // Widened before negating, because the magnitude of -2147483648 does not fit in 32 bits.
    const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    out += std::to_string(magnitude);
    out += ' ';
}

std::string FormatPackageNumber(float value) {
    std::string out;
    AppendPackageNumber(out, value);
    return out;
}

std::string FormatPackageNumber(int32_t value) {
    std::string out;
    AppendPackageNumber(out, value);
    return out;
}

} // namespace orvalis

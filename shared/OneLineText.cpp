#include "shared/OneLineText.h"

#include <algorithm>

namespace orvalis {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Bytes of a UTF-8 line break at `at` (NEL U+0085, LS U+2028, PS U+2029), 0 for none.
std::size_t UnicodeBreakLength(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\xC2\x85")) return 2;
    if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) return 3;
    return 0;
}

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

std::string OneLineText(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes + 3));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (out.size() >= maxBytes) {
            // Cut before a partial UTF-8 character, then mark the cut.
            while (!out.empty() && IsContinuationByte(static_cast<unsigned char>(out.back()))) out.pop_back();
            if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
            out += "...";
            return out;
        }
        if (const std::size_t length = UnicodeBreakLength(text, i); length > 0) {
            out += '?';
            i += length - 1;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        out += IsControl(c) ? '?' : static_cast<char>(c);
    }
    return out;
}

} // namespace orvalis

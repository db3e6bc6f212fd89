#include "viewer/runtime/TextEncoding.h"

#include <array>
#include <cstdint>

namespace orvalis::viewer {

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which
// keep their own C1 code point.
constexpr std::array<char32_t, 32> kHighBlock = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToCodePage(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t i = 0; i < kHighBlock.size(); ++i) {
        const char32_t mapped = kHighBlock[i] == 0 ? char32_t(0x80 + i) : kHighBlock[i];
        if (mapped == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Decodes one sequence at `pos`, advancing it; invalid input gives U+FFFD and consumes one byte.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[pos + k]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    pos += length;
    return c < kSmallest[length] ? char32_t(0xFFFD) : c;
}

} // namespace

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) out.push_back(ToCodePage(NextCodePoint(utf8, pos)));
    return out;
}

} // namespace orvalis::viewer

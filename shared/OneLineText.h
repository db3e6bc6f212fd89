#pragma once
// Text from outside the program (file and member names, lines of a file) as it may appear inside
// one log line or one line of a message: control characters and Unicode line breaks become '?',
// and a very long text is cut, so it can neither split the line nor flood it.
#include <cstddef>
#include <string>
#include <string_view>

namespace orvalis {

inline constexpr std::size_t kOneLineTextMaxBytes = 300;

std::string OneLineText(std::string_view text, std::size_t maxBytes = kOneLineTextMaxBytes);

} // namespace orvalis

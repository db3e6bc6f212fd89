#pragma once
// The viewer's text files are in the 8-bit Windows-1252 code page; strings in memory are UTF-8.
#include <string>
#include <string_view>

namespace orvalis::viewer {

// Converts UTF-8 to Windows-1252. Characters the code page lacks, and malformed bytes, become '?'
// (the system converter's default character).
std::string Utf8ToWindows1252(std::string_view utf8);

} // namespace orvalis::viewer

#pragma once
#include <string>
#include <string_view>

namespace orvalis {

// The text after the last folder separator ('\' as the Windows-made files have it, or '/');
// the whole text when there is none, an empty string for an empty path.
std::string GetFileName(std::string_view path);

// True for a name that stays inside the folder it is looked up in: not empty, no folder part,
// not "." or "..".
bool IsBareFileName(std::string_view name);

} // namespace orvalis

/*
 * Cuts the file name off a path and tests whether a name has no folder part.
 */
#include "shared/FileName.h"

namespace orvalis {

std::string GetFileName(std::string_view path) {
    const auto separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos) return std::string(path);
    // A path ending in a separator gives an empty string.
    return std::string(path.substr(separator + 1));
}

bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

} // namespace orvalis

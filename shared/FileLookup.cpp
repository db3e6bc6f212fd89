/*
 * Finds files whose letter case differs from the name asked for. One routine searches a single
 * folder; the other applies it to each component of a relative path, using the entry found so far
 * as the folder for the next.
 */
#include "shared/FileLookup.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace orvalis {

namespace {
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: tolower is undefined for a negative char.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
    std::error_code ec;
    const auto exact = folder / std::filesystem::path(std::string(name));
    if (std::filesystem::exists(exact, ec)) return exact;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    // When several entries differ only in case, the first one the iterator yields wins, and that
    // order is unspecified.
    for (const auto& entry : it) {
        if (EqualIgnoringCase(entry.path().filename().string(), name)) return entry.path();
    }
    return std::nullopt;
}

std::filesystem::path ResolveIgnoringCase(const std::filesystem::path& base, const std::filesystem::path& relative) {
    std::filesystem::path current = base;
    bool found = true;
    for (const auto& part : relative) {
        if (found) {
            if (auto match = FindIgnoringCase(current, part.string())) {
                current = *match;
                continue;
            }
            // Nothing below a missing component can be found, so the remaining parts are appended
            // as given.
            found = false;
        }
        current /= part;
    }
    return current;
}

} // namespace orvalis

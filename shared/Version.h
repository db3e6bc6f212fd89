#pragma once
// The program's version and credit, shown by the viewer's loading screen and about window.
#include <string>

namespace orvalis {

inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 7;
inline constexpr int kVersionRevision = 741;

// "0.7.741": major and minor in plain decimal, the revision as three digits at least.
inline std::string VersionText() {
    std::string revision = std::to_string(kVersionRevision);
    if (revision.size() < 3) revision.insert(0, 3 - revision.size(), '0');
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." + revision;
}

// Who made it: the project, never a person.
inline constexpr const char* kCreditName = "the Orvalis project";

} // namespace orvalis

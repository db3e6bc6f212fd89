#pragma once
// `--set KEY=VALUE` on the choices of a first start, read back exactly as the settings store reads
// its "Configuration" section.
#include <string>
#include <utility>
#include <vector>

#include "shared/Result.h"
#include "viewer/setup/Configuration.h"

namespace orvalis::viewer {

// Keys are the section's names, matched ignoring case; values are whole numbers. An unknown key
// or a value that is not a whole number is refused with the list of keys.
Result<Configuration> ApplyConfigurationSettings(const Configuration& start,
                                                 const std::vector<std::pair<std::string, std::string>>& settings);

} // namespace orvalis::viewer

#pragma once
// `--set KEY=VALUE` on the choices of a first start: the settings store's own overrides, with
// messages that name the option they came from.
#include <string>
#include <utility>
#include <vector>

#include "shared/Result.h"
#include "viewer/setup/Configuration.h"

namespace orvalis::viewer {

// OverrideConfiguration, each refusal's message starting with "--set: ".
Result<Configuration> ApplyConfigurationSettings(const Configuration& start,
                                                 const std::vector<std::pair<std::string, std::string>>& settings);

} // namespace orvalis::viewer

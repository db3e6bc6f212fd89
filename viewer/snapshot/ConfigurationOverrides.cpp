/*
 * Applies the `--set` pairs to a starting Configuration through OverrideConfiguration, and on
 * refusal returns a copy of its error with the description prefixed by the option's name.
 */
#include "viewer/snapshot/ConfigurationOverrides.h"

namespace orvalis::viewer {

Result<Configuration> ApplyConfigurationSettings(const Configuration& start,
                                                 const std::vector<std::pair<std::string, std::string>>& settings) {
    auto configuration = OverrideConfiguration(start, settings);
    if (!configuration) {
        Error error = configuration.error();
        error.description = "--set: " + error.description;
        return error;
    }
    return configuration;
}

} // namespace orvalis::viewer

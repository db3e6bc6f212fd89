#pragma once
// `Orvalis FILE.lnd`, as a file manager starts the viewer on a package: the package is brought
// into the landscape folder (hmp/), where the setup window lists it, and chosen there.
#include <filesystem>
#include <functional>
#include <string>

#include "shared/PackageArgument.h"
#include "shared/Result.h"

namespace orvalis::viewer {

// The one argument that names a package rather than the command line's options.
inline bool IsLandscapeArgument(int argc, char** argv) { return IsPackageArgument(argc, argv); }

// Brings `file` into `landscapeFolder` (made when missing) and answers the name to choose there
// (its own, or for a file without the .lnd suffix the name its first member carries);
// an empty name when `mayReplace` (asked with the name) turned down replacing a different file
// of that name. A file already there, or one with the same bytes, is not copied again. The copy
// goes through the atomic writer (a temporary name beside it, renamed into place), so a failed
// copy replaces nothing.
Result<std::string> PlaceLandscape(const std::filesystem::path& file, const std::filesystem::path& landscapeFolder,
                                   const std::function<bool(const std::string& name)>& mayReplace);

} // namespace orvalis::viewer

#pragma once
// How either program tells, from its command line, that it was started on a landscape package,
// as a file manager starts it.
#include <string_view>

namespace orvalis {

// Ends in .lnd, in any case.
bool HasPackageSuffix(std::string_view name);

// The one argument that names a package rather than the command line's options: a name ending
// in .lnd (any case) or a zip archive (a package handed over by its contents, whatever its
// name), not starting with '-'.
bool IsPackageArgument(int argc, char** argv);

} // namespace orvalis

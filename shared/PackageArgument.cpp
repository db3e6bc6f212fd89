/*
 * Decides whether a program was started on a package: exactly one argument, judged first by its
 * suffix and, only when that does not match, by the first bytes of the file.
 */
#include "shared/PackageArgument.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace orvalis {

namespace {
bool StartsAsZip(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    // A file that cannot be opened or holds fewer than four bytes fails the read and counts as no
    // zip.
    return in.read(magic, sizeof magic) && std::string_view(magic, 4) == std::string_view("PK\x03\x04", 4);
}
} // namespace

bool HasPackageSuffix(std::string_view name) {
    if (name.size() <= 4) return false;
    std::string suffix(name.substr(name.size() - 4));
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
    return suffix == ".lnd";
}

bool IsPackageArgument(int argc, char** argv) {
    if (argc != 2) return false;
    const std::string_view argument(argv[1]);
    if (argument.empty() || argument.front() == '-') return false;
    return HasPackageSuffix(argument) || StartsAsZip(std::filesystem::path(argument));
}

} // namespace orvalis

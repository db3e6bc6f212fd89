#include "viewer/setup/LandscapeArgument.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "shared/AtomicFile.h"

namespace orvalis::viewer {

namespace {
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::file_size(a, error) != std::filesystem::file_size(b, error) || error) return false;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// The name of the archive's first member, which a package stores under the package's own file
// name; empty when there is none that could be one.
std::string FirstMemberName(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[30] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {};
    const size_t length = header[26] | (size_t(header[27]) << 8);
    std::string name(length, '\0');
    if (length == 0 || !in.read(name.data(), static_cast<std::streamsize>(length))) return {};
    const bool bare = name.find_first_of("/\\") == std::string::npos && name.front() != '.';
    return bare && HasPackageSuffix(name) ? name : std::string();
}

Error CopyFault(const std::filesystem::path& file, const std::string& why) {
    return {ErrorNumber::PathFileAccessError,
            "The landscape " + file.string() + " could not be copied into the landscape folder: " + why};
}
} // namespace

Result<std::string> PlaceLandscape(const std::filesystem::path& file, const std::filesystem::path& landscapeFolder,
                                   const std::function<bool(const std::string& name)>& mayReplace) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return Error{ErrorNumber::FileNotFound, "The landscape " + file.string() + " is not a file."};
    std::string name = file.filename().string();
    // A package known by its contents gets the name its members carry, which the viewer reads
    // them by (and the suffix the setup window lists packages by).
    if (!HasPackageSuffix(name)) {
        const std::string member = FirstMemberName(file);
        name = member.empty() ? name + ".lnd" : member;
    }
    const std::filesystem::path target = landscapeFolder / name;
    if (std::filesystem::equivalent(file, target, error)) return name;
    const bool present = std::filesystem::exists(target, error);
    if (present && SameBytes(file, target)) return name;
    if (present && !mayReplace(name)) return std::string();

    std::filesystem::create_directories(landscapeFolder, error);
    if (error) return CopyFault(file, error.message());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return CopyFault(file, "it could not be read");
    // Written beside the target and renamed into place, so a failed copy replaces nothing.
    if (auto written = WriteFileAtomically(target, bytes); !written)
        return CopyFault(file, written.error().description);
    return name;
}

} // namespace orvalis::viewer

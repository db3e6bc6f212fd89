#include "viewer/world/meshimport/MeshParserPath.h"

#include <mutex>
#include <system_error>

namespace orvalis::viewer {
namespace {

std::mutex overrideMutex;
std::filesystem::path overridePath;

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

} // namespace

std::filesystem::path MeshParserPath() {
    {
        std::lock_guard lock(overrideMutex);
        if (!overridePath.empty()) return overridePath;
    }
    return ProgramFolder() / kMeshParserName;
}

void SetMeshParserPath(const std::filesystem::path& executable) {
    std::lock_guard lock(overrideMutex);
    overridePath = executable;
}

} // namespace orvalis::viewer

/*
 * Returns the override while one is set and otherwise asks HelperExecutable anew on each call; one
 * mutex guards the stored path, so one thread may change it while another reads.
 */
#include "viewer/world/meshimport/MeshParserPath.h"

#include <mutex>

#include "shared/ProgramFolderChoice.h"

namespace orvalis::viewer {
namespace {

std::mutex overrideMutex;
std::filesystem::path overridePath;

} // namespace

std::filesystem::path MeshParserPath() {
    {
        std::lock_guard lock(overrideMutex);
        if (!overridePath.empty()) return overridePath;
    }
    return HelperExecutable(ExecutableFolder(), kMeshParserName);
}

void SetMeshParserPath(const std::filesystem::path& executable) {
    std::lock_guard lock(overrideMutex);
    overridePath = executable;
}

} // namespace orvalis::viewer

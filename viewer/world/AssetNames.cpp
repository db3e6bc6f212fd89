/*
 * Turns a mesh or texture name into a path: the folder is resolved first, then the name must pass
 * the bare-name check before it is looked up ignoring case.
 */
#include "viewer/world/AssetNames.h"

#include "shared/FileLookup.h"
#include "shared/FileName.h"
#include "viewer/runtime/RuntimeError.h"

namespace orvalis::viewer {

std::string TrimmedMeshFileName(std::string_view meshFile) {
    const auto end = meshFile.find_last_not_of(' ');
    // A name of blanks alone becomes empty, which ResolveMeshPath reports as an error.
    return end == std::string_view::npos ? std::string() : std::string(meshFile.substr(0, end + 1));
}

namespace {
Result<std::filesystem::path> ResolveInFolder(const std::filesystem::path& folder, std::string_view name) {
    if (!IsBareFileName(name)) return MakeError(ErrorNumber::BadFileNameOrNumber, "Bad file name or number");
    if (auto found = FindIgnoringCase(folder, name)) return *found;
    // With no match the path is returned as spelled, so success does not mean that the file
    // exists.
    return folder / std::filesystem::path(std::string(name));
}
} // namespace

Result<std::filesystem::path> ResolveMeshPath(const std::filesystem::path& programFolder, std::string_view meshFile) {
    return ResolveInFolder(ResolveIgnoringCase(programFolder, "obj"), TrimmedMeshFileName(meshFile));
}

Result<std::filesystem::path> ResolveSkyTexturePath(const std::filesystem::path& programFolder,
                                                    std::string_view textureName) {
    return ResolveInFolder(ResolveIgnoringCase(programFolder, "tex"), textureName);
}

} // namespace orvalis::viewer

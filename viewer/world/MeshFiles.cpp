/*
 * Loads mesh files by parsing them through a parser session and preparing the result for drawing.
 * The cache keeps each outcome, success or error, under the path it was asked for.
 */
#include "viewer/world/MeshFiles.h"

namespace orvalis::viewer {

Result<PreparedMesh> LoadPreparedMesh(const std::filesystem::path& meshFile, const std::filesystem::path& textureFolder,
                                      bool withLevels) {
    // This session lasts for one call; loading several files is better done through the overload
    // that shares one.
    MeshParserSession parser;
    return LoadPreparedMesh(parser, meshFile, textureFolder, withLevels);
}

Result<PreparedMesh> LoadPreparedMesh(MeshParserSession& parser, const std::filesystem::path& meshFile,
                                      const std::filesystem::path& textureFolder, bool withLevels) {
    auto mesh = parser.Parse(meshFile);
    if (!mesh) return mesh.error();
    return PrepareMesh(std::move(*mesh), textureFolder, withLevels);
}

namespace {
Result<PreparedMeshPtr> Shared(Result<PreparedMesh> prepared) {
    if (!prepared) return prepared.error();
    return PreparedMeshPtr(std::make_shared<const PreparedMesh>(std::move(*prepared)));
}
} // namespace

const Result<PreparedMeshPtr>& MeshFiles::Get(const std::filesystem::path& meshFile) {
    if (auto found = meshes_.find(meshFile); found != meshes_.end()) return found->second;
    // Failures are stored too. The returned reference survives later insertions, as std::map does
    // not move its elements.
    return meshes_.emplace(meshFile, Shared(LoadPreparedMesh(parser_, meshFile, textureFolder_, withLevels_)))
        .first->second;
}

} // namespace orvalis::viewer

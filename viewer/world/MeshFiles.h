#pragma once
// The mesh files of one world as data: each file is parsed and prepared once, the first time an
// object asks for it, and handed to every later object of the same file. All the files of one
// world are parsed by one helper process (started again only after a crash).
#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "viewer/world/MeshPreparation.h"
#include "viewer/world/meshimport/MeshParserSession.h"

namespace orvalis::viewer {

using PreparedMeshPtr = std::shared_ptr<const PreparedMesh>;

// Parses `meshFile` in a helper process (the session's) and prepares what it holds.
Result<PreparedMesh> LoadPreparedMesh(const std::filesystem::path& meshFile, const std::filesystem::path& textureFolder,
                                      bool withLevels);
Result<PreparedMesh> LoadPreparedMesh(MeshParserSession& parser, const std::filesystem::path& meshFile,
                                      const std::filesystem::path& textureFolder, bool withLevels);

class MeshFiles {
  public:
    MeshFiles(std::filesystem::path textureFolder, bool withLevels)
        : textureFolder_(std::move(textureFolder)), withLevels_(withLevels) {}

    // What `meshFile` holds, prepared on the first request; a file that failed fails again with the
    // same error, without a second attempt.
    const Result<PreparedMeshPtr>& Get(const std::filesystem::path& meshFile);
    // Whether `meshFile` has been asked for before, loaded or not.
    bool Tried(const std::filesystem::path& meshFile) const { return meshes_.count(meshFile) != 0; }
    // The files the next Get calls will ask for first, in their order: their parsing starts now.
    void Expect(const std::vector<std::filesystem::path>& meshFiles) { parser_.Expect(meshFiles); }

  private:
    std::filesystem::path textureFolder_;
    bool withLevels_;
    MeshParserSession parser_;
    std::map<std::filesystem::path, Result<PreparedMeshPtr>> meshes_;
};

} // namespace orvalis::viewer

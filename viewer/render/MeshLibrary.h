#pragma once
// The meshes of one world: each file is loaded once, the first time an object asks for it, and
// handed to every later object of the same file.
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "viewer/render/MeshAsset.h"

namespace orvalis::viewer {

class MeshLibrary {
  public:
    MeshLibrary(std::filesystem::path textureFolder, bool progressive)
        : textureFolder_(std::move(textureFolder)), progressive_(progressive) {}

    // The mesh of `meshFile`, loaded on the first request; a file that failed fails again with the
    // same error, without a second attempt.
    Result<MeshAssetPtr> Get(RenderDevice& device, const std::filesystem::path& meshFile);
    // Whether `meshFile` has been asked for before, loaded or not.
    bool Tried(const std::filesystem::path& meshFile) const { return meshes_.count(meshFile) != 0; }

    // Meshes by the name an object list gives them, so that a name written thousands of times is
    // resolved to its file once.
    MeshAssetPtr FindByName(const std::string& name) const;
    void RememberName(const std::string& name, MeshAssetPtr mesh) { byName_.emplace(name, std::move(mesh)); }

  private:
    std::filesystem::path textureFolder_;
    bool progressive_;
    std::map<std::filesystem::path, Result<MeshAssetPtr>> meshes_;
    std::unordered_map<std::string, MeshAssetPtr> byName_;
};

} // namespace orvalis::viewer

#pragma once
// The meshes of one world on the device: the world layer's `MeshFiles` parses and prepares each file
// once, and each prepared file is uploaded once, the first time an object asks for it, and handed to
// every later object of the same file.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "viewer/render/MeshAsset.h"
#include "viewer/world/MeshFiles.h"

namespace orvalis::viewer {

class MeshLibrary {
  public:
    MeshLibrary(std::filesystem::path textureFolder, bool progressive)
        : files_(std::move(textureFolder), progressive) {}

    // The mesh of `meshFile`, loaded on the first request; a file that failed fails again with the
    // same error, without a second attempt.
    Result<MeshAssetPtr> Get(RenderDevice& device, const std::filesystem::path& meshFile);
    // Whether `meshFile` has been asked for before, loaded or not.
    bool Tried(const std::filesystem::path& meshFile) const { return files_.Tried(meshFile); }
    // The files the next Get calls will ask for first, in their order: their parsing starts now.
    void Expect(const std::vector<std::filesystem::path>& meshFiles) { files_.Expect(meshFiles); }

    // Meshes by the name an object list gives them, so that a name written thousands of times is
    // resolved to its file once.
    MeshAssetPtr FindByName(const std::string& name) const;
    void RememberName(const std::string& name, MeshAssetPtr mesh) { byName_.emplace(name, std::move(mesh)); }

  private:
    MeshFiles files_;
    // What each prepared file became on the device, a refused upload included.
    std::unordered_map<const PreparedMesh*, Result<MeshAssetPtr>> uploaded_;
    std::unordered_map<std::string, MeshAssetPtr> byName_;
};

} // namespace orvalis::viewer

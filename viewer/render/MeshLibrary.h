#pragma once
// The meshes of one world: each file is loaded once, the first time an object asks for it, and
// handed to every later object of the same file.
#include <filesystem>
#include <map>
#include <utility>

#include "viewer/render/MeshAsset.h"

namespace orvalis::viewer {

class MeshLibrary {
  public:
    MeshLibrary(std::filesystem::path textureFolder, bool progressive)
        : textureFolder_(std::move(textureFolder)), progressive_(progressive) {}

    // The mesh of `meshFile`, loaded on the first request. A failure is not kept: asking again tries again.
    Result<MeshAssetPtr> Get(RenderDevice& device, const std::filesystem::path& meshFile);
    size_t LoadedCount() const { return meshes_.size(); }

  private:
    std::filesystem::path textureFolder_;
    bool progressive_;
    std::map<std::filesystem::path, MeshAssetPtr> meshes_;
};

} // namespace orvalis::viewer

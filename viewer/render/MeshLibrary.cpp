#include "viewer/render/MeshLibrary.h"

namespace orvalis::viewer {

Result<MeshAssetPtr> MeshLibrary::Get(RenderDevice& device, const std::filesystem::path& meshFile) {
    if (auto found = meshes_.find(meshFile); found != meshes_.end()) return found->second;
    return meshes_.emplace(meshFile, MeshAsset::Load(device, meshFile, textureFolder_, progressive_))
        .first->second;
}

MeshAssetPtr MeshLibrary::FindByName(const std::string& name) const {
    const auto found = byName_.find(name);
    return found != byName_.end() ? found->second : nullptr;
}

} // namespace orvalis::viewer

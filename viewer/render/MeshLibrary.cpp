#include "viewer/render/MeshLibrary.h"

namespace orvalis::viewer {

Result<MeshAssetPtr> MeshLibrary::Get(RenderDevice& device, const std::filesystem::path& meshFile) {
    if (auto found = meshes_.find(meshFile); found != meshes_.end())
        return found->second;
    auto mesh = MeshAsset::Load(device, meshFile, textureFolder_, progressive_);
    if (!mesh)
        return mesh.error();
    meshes_.emplace(meshFile, *mesh);
    return *mesh;
}

MeshAssetPtr MeshLibrary::FindByName(const std::string& name) const {
    const auto found = byName_.find(name);
    return found != byName_.end() ? found->second : nullptr;
}

} // namespace orvalis::viewer

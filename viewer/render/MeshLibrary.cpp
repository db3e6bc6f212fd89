/*
 * Get first has `files_` prepare the mesh, then finds or makes its upload in `uploaded_`.
 */
#include "viewer/render/MeshLibrary.h"

namespace orvalis::viewer {

Result<MeshAssetPtr> MeshLibrary::Get(RenderDevice& device, const std::filesystem::path& meshFile) {
    const Result<PreparedMeshPtr>& prepared = files_.Get(meshFile);
    if (!prepared) return prepared.error();
    const PreparedMesh* data = prepared->get();
    // The key is the prepared mesh's address alone, so that mesh must stay alive and in place, and
    // a later call with another device gets the first upload.
    if (auto found = uploaded_.find(data); found != uploaded_.end()) return found->second;
    return uploaded_.emplace(data, MeshAsset::Upload(device, *data)).first->second;
}

MeshAssetPtr MeshLibrary::FindByName(const std::string& name) const {
    const auto found = byName_.find(name);
    return found != byName_.end() ? found->second : nullptr;
}

} // namespace orvalis::viewer

#include "viewer/render/MeshAsset.h"

#include <algorithm>

#include <meshoptimizer.h>

#include "shared/FileLookup.h"
#include "shared/FileName.h"
#include "shared/OneLineText.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/TextureImageLoader.h"

namespace orvalis::viewer {

namespace {

// The importer gives every face corner its own vertex; welding the identical ones again brings the
// mesh back to the vertex list the file holds.
void WeldIdenticalVertices(MeshData& mesh) {
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
        return; // meshoptimizer asserts on these; validation refuses such meshes before they get here
    std::vector<unsigned int> remap(mesh.vertices.size());
    const size_t unique =
        meshopt_generateVertexRemap(remap.data(), mesh.indices.data(), mesh.indices.size(),
                                    mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex));
    std::vector<MeshVertex> welded(unique);
    meshopt_remapVertexBuffer(welded.data(), mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex),
                              remap.data());
    meshopt_remapIndexBuffer(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(), remap.data());
    mesh.vertices = std::move(welded);
}

Material ToMaterial(const MeshMaterial& m) {
    auto colour = [](const MeshColour& c) { return ColourValue{c.r, c.g, c.b, c.a}; };
    Material material;
    material.diffuse = colour(m.diffuse);
    material.ambient = colour(m.diffuse); // objects take their ambient colour from the diffuse one
    material.specular = colour(m.specular);
    material.emissive = colour(m.emissive);
    material.power = m.power;
    return material;
}

Result<TexturePtr> LoadMeshTexture(RenderDevice& device, const std::filesystem::path& folder,
                                   const std::string& name) {
    if (!IsBareFileName(name)) return MakeError(ErrorNumber::BadFileNameOrNumber, "Bad file name or number");
    const auto found = FindIgnoringCase(folder, name);
    const std::filesystem::path file = found ? *found : folder / name;
    auto image = LoadTextureImageFile(file, 0, 0, SurfaceFormat::Unknown, 0);
    if (!image) // the log line names the texture, not only the mesh
        return MakeError(image.error().number, OneLineText(file.string()) + ": " + image.error().description);
    return device.CreateTexture(*image);
}

} // namespace

Result<std::shared_ptr<const MeshAsset>> MeshAsset::Load(RenderDevice& device,
                                                         const std::filesystem::path& meshFile,
                                                         const std::filesystem::path& textureFolder,
                                                         bool progressive) {
    auto mesh = LoadMeshIsolated(meshFile);
    if (mesh && mesh->vertices.empty()) mesh = DeviceError(DeviceResult::InvalidData);
    if (!mesh) return mesh.error();
    WeldIdenticalVertices(*mesh);
    auto asset = std::make_shared<MeshAsset>();
    asset->textures_.assign(mesh->materials.size(), nullptr);
    for (size_t i = 0; i < mesh->materials.size(); ++i) {
        const MeshMaterial& m = mesh->materials[i];
        asset->materials_.push_back(ToMaterial(m));
        asset->textureFiles_.push_back(m.textureFile);
        if (m.textureFile.empty()) continue;
        auto texture = LoadMeshTexture(device, textureFolder, m.textureFile);
        if (!texture) return texture.error();
        asset->textures_[i] = *texture;
    }
    asset->boxMin_ = {9999.0f, 9999.0f, 9999.0f};
    asset->boxMax_ = {-9999.0f, -9999.0f, -9999.0f};
    asset->vertexCount_ = static_cast<int32_t>(mesh->vertices.size());
    for (const MeshVertex& v : mesh->vertices) {
        Vector3& lo = asset->boxMin_;
        Vector3& hi = asset->boxMax_;
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // MeshVertex has the terrain vertex layout: position, normal, one texture coordinate pair.
    asset->vertices_ =
        device.CreateVertexBuffer(VertexFormat::Terrain, std::as_bytes(std::span(mesh->vertices)));
    asset->indices_ = device.CreateIndexBuffer(mesh->indices);
    asset->subsets_ = mesh->subsets;
    if (progressive) asset->progressive_ = ProgressiveMesh::Generate(device, *mesh);
    return std::shared_ptr<const MeshAsset>(std::move(asset));
}

template <class DrawSubset>
void MeshAsset::ForEachSubset(RenderDevice& device, size_t level, DrawSubset draw) const {
    for (size_t i = 0; i < materials_.size() && i < subsets_.size(); ++i) {
        device.SetMaterial(materials_[i]);
        device.SetTexture(textures_[i]);
        if (progressive_)
            draw(progressive_->Indices(level), progressive_->Subset(level, i));
        else
            draw(*indices_, subsets_[i]);
    }
}

void MeshAsset::Draw(RenderDevice& device, size_t level) const {
    ForEachSubset(device, level, [&](const IndexBuffer& indices, const MeshSubset& s) {
        device.DrawIndexed(*vertices_, indices, s.firstIndex, s.indexCount);
    });
}

void MeshAsset::DrawInstances(RenderDevice& device, size_t level, std::span<const glm::mat4> worlds) const {
    if (worlds.empty()) return;
    ForEachSubset(device, level, [&](const IndexBuffer& indices, const MeshSubset& s) {
        device.DrawIndexedInstanced(*vertices_, indices, s.firstIndex, s.indexCount, worlds);
    });
}

} // namespace orvalis::viewer

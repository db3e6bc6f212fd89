/*
 * Turns a prepared mesh into device buffers, materials and textures, and draws it one material at
 * a time. Upload fills the asset and hands it out as const, or returns an error in its place. Draw
 * and DrawInstances share ForEachSubset, which sets the material and texture and takes the index
 * range from the detail levels if there are any, otherwise from the full index list. All levels
 * index the same vertex buffer, and position i in the materials, textures and subsets refers to
 * the same material.
 */
#include "viewer/render/MeshAsset.h"

#include "shared/OneLineText.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/TextureImageLoader.h"

namespace orvalis::viewer {

namespace {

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

// An error already held in `texture.file` is passed on unchanged, while a loading error keeps its
// number and gains the file's path in front.
Result<TexturePtr> LoadMeshTexture(RenderDevice& device, const MeshTextureFile& texture) {
    if (!texture.file) return texture.file.error();
    const std::filesystem::path& file = *texture.file;
    auto image = LoadTextureImageFile(file, 0, 0, SurfaceFormat::Unknown, 0);
    if (!image) // the log line names the texture, not only the mesh
        return MakeError(image.error().number, OneLineText(file.string()) + ": " + image.error().description);
    return device.CreateTexture(*image);
}

} // namespace

Result<std::shared_ptr<const MeshAsset>> MeshAsset::Upload(RenderDevice& device, const PreparedMesh& prepared) {
    const MeshData& mesh = prepared.mesh;
    if (mesh.vertices.empty()) return DeviceError(DeviceResult::InvalidData);
    auto asset = std::make_shared<MeshAsset>();
    // One slot per material, null where it has no texture, keeps the indices aligned; drawing such
    // a material then clears the texture left by the one before.
    asset->textures_.assign(mesh.materials.size(), nullptr);
    for (size_t i = 0; i < mesh.materials.size(); ++i) {
        asset->materials_.push_back(ToMaterial(mesh.materials[i]));
        asset->textureFiles_.push_back(mesh.materials[i].textureFile);
        if (i >= prepared.textures.size() || prepared.textures[i].name.empty()) continue;
        auto texture = LoadMeshTexture(device, prepared.textures[i]);
        // One failed texture gives up the whole mesh; the textures loaded so far are released
        // along with `asset`.
        if (!texture) return texture.error();
        asset->textures_[i] = *texture;
    }
    asset->boxMin_ = prepared.boxMin;
    asset->boxMax_ = prepared.boxMax;
    asset->vertexCount_ = static_cast<int32_t>(mesh.vertices.size());
    // MeshVertex has the terrain vertex layout: position, normal, one texture coordinate pair.
    asset->vertices_ = device.CreateVertexBuffer(VertexFormat::Terrain, std::as_bytes(std::span(mesh.vertices)));
    asset->indices_ = device.CreateIndexBuffer(mesh.indices);
    asset->subsets_ = mesh.subsets;
    // Without levels `progressive_` stays unset, and drawing falls back to `indices_` and
    // `subsets_`.
    if (!prepared.levels.empty()) asset->progressive_ = ProgressiveMesh::Upload(device, prepared.levels);
    return std::shared_ptr<const MeshAsset>(std::move(asset));
}

// Stops at the shorter list: 3 materials with 2 subsets give 2 draws. ProgressiveMesh::Subset
// clamps the level but does not check i, so each level needs a subset for every i reached here.
template <class DrawSubset> void MeshAsset::ForEachSubset(RenderDevice& device, size_t level, DrawSubset draw) const {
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
    // Returning here leaves the device's material and texture untouched when there is nothing to
    // draw.
    if (worlds.empty()) return;
    ForEachSubset(device, level, [&](const IndexBuffer& indices, const MeshSubset& s) {
        device.DrawIndexedInstanced(*vertices_, indices, s.firstIndex, s.indexCount, worlds);
    });
}

} // namespace orvalis::viewer

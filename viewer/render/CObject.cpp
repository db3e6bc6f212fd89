#include "viewer/render/CObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <meshoptimizer.h>

#include "shared/FileLookup.h"
#include "shared/FileName.h"
#include "shared/OneLineText.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/TextureImageLoader.h"
#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"

namespace orvalis::viewer {

namespace {

// The importer gives every face corner its own vertex; welding the identical ones again brings the
// mesh back to the vertex list the file holds.
void WeldIdenticalVertices(MeshData& mesh) {
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
        return; // meshoptimizer asserts on these; validation refuses such meshes before they get here
    std::vector<unsigned int> remap(mesh.vertices.size());
    const size_t unique = meshopt_generateVertexRemap(remap.data(), mesh.indices.data(), mesh.indices.size(),
                                                      mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex));
    std::vector<MeshVertex> welded(unique);
    meshopt_remapVertexBuffer(welded.data(), mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex), remap.data());
    meshopt_remapIndexBuffer(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(), remap.data());
    mesh.vertices = std::move(welded);
}

constexpr float kDegreesToRadians = 0.017453292f;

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

Result<TexturePtr> LoadMeshTexture(RenderDevice& device, const std::filesystem::path& folder, const std::string& name) {
    if (!IsBareFileName(name))
        return MakeError(ErrorNumber::BadFileNameOrNumber, "Bad file name or number");
    const auto found = FindIgnoringCase(folder, name);
    const std::filesystem::path file = found ? *found : folder / name;
    auto image = LoadTextureImageFile(file, 0, 0, SurfaceFormat::Unknown, 0);
    if (!image) // the log line names the texture, not only the mesh
        return MakeError(image.error().number, OneLineText(file.string()) + ": " + image.error().description);
    return device.CreateTexture(*image);
}

} // namespace

CObject::CObject(std::shared_ptr<const clsMaths> maths, std::shared_ptr<clsDebug> debug)
    : maths_(std::move(maths)), debug_(std::move(debug)) {}

void CObject::ReportLoadFailure(const std::filesystem::path& MeshName, const Error& error) const {
    if (!debug_)
        return;
    // The name comes from the package and the description from the parser: each stays one line.
    debug_->WriteToLog("An Error has occured whilst trying to load the mesh '" + OneLineText(MeshName.string()) +
                       "' into Orvalis");
    debug_->WriteToLog("Err: " + std::to_string(error.number) + "; " + OneLineText(error.description) + " (" +
                       debug_->Direct3DError(error.number) + ")");
}

bool CObject::LoadMesh(RenderDevice& D3DDev, const std::filesystem::path& MeshName,
                       const std::filesystem::path& LoadTexturesFrom, bool GenerateProgressiveMesh) {
    auto mesh = LoadMeshIsolated(MeshName);
    if (mesh && mesh->vertices.empty())
        mesh = DeviceError(DeviceResult::InvalidData);
    if (!mesh) {
        ReportLoadFailure(MeshName, mesh.error());
        return false;
    }
    WeldIdenticalVertices(*mesh);
    materials_.clear();
    textures_.assign(mesh->materials.size(), nullptr);
    textureFiles_.clear();
    for (size_t i = 0; i < mesh->materials.size(); ++i) {
        const MeshMaterial& m = mesh->materials[i];
        materials_.push_back(ToMaterial(m));
        textureFiles_.push_back(m.textureFile);
        if (m.textureFile.empty())
            continue;
        auto texture = LoadMeshTexture(D3DDev, LoadTexturesFrom, m.textureFile);
        if (!texture) {
            ReportLoadFailure(MeshName, texture.error());
            return false;
        }
        textures_[i] = *texture;
    }
    scale_ = {1.0f, 1.0f, 1.0f};
    boxMin_ = {9999.0f, 9999.0f, 9999.0f};
    boxMax_ = {-9999.0f, -9999.0f, -9999.0f};
    VertexCount = static_cast<int32_t>(mesh->vertices.size());
    for (const MeshVertex& v : mesh->vertices) {
        boxMin_ = {std::min(boxMin_.x, v.x), std::min(boxMin_.y, v.y), std::min(boxMin_.z, v.z)};
        boxMax_ = {std::max(boxMax_.x, v.x), std::max(boxMax_.y, v.y), std::max(boxMax_.z, v.z)};
    }
    // MeshVertex has the terrain vertex layout: position, normal, one texture coordinate pair.
    vertices_ = D3DDev.CreateVertexBuffer(VertexFormat::Terrain, std::as_bytes(std::span(mesh->vertices)));
    indices_ = D3DDev.CreateIndexBuffer(mesh->indices);
    subsets_ = mesh->subsets;
    progressive_ = GenerateProgressiveMesh;
    progressiveMesh_.reset();
    if (GenerateProgressiveMesh)
        progressiveMesh_ = ProgressiveMesh::Generate(D3DDev, *mesh);
    loaded_ = true;
    return true;
}

bool CObject::RenderMesh(RenderDevice& D3DDevice) {
    if (!loaded_)
        return false;
    glm::mat4 world(1.0f);
    world = glm::translate(world, glm::vec3(position_.x, position_.y, position_.z));
    world = glm::scale(world, glm::vec3(scale_.x, scale_.y, scale_.z));
    world = glm::rotate(world, rotation_.z * kDegreesToRadians, glm::vec3(0, 0, 1));
    world = glm::rotate(world, rotation_.y * kDegreesToRadians, glm::vec3(0, 1, 0));
    world = glm::rotate(world, rotation_.x * kDegreesToRadians, glm::vec3(1, 0, 0));
    world_ = world;
    D3DDevice.SetTransform(TransformKind::World, world_);
    if (EnableViewCulling && !IsVisible())
        return false;
    for (size_t i = 0; i < materials_.size() && i < subsets_.size(); ++i) {
        D3DDevice.SetMaterial(materials_[i]);
        D3DDevice.SetTexture(textures_[i]);
        if (progressive_ && progressiveMesh_) {
            const MeshSubset& s = progressiveMesh_->Subset(i);
            D3DDevice.DrawIndexed(*vertices_, progressiveMesh_->Indices(), s.firstIndex, s.indexCount);
        } else {
            D3DDevice.DrawIndexed(*vertices_, *indices_, subsets_[i].firstIndex, subsets_[i].indexCount);
        }
    }
    return true;
}

bool CObject::UnloadMesh() {
    if (!loaded_)
        return false;
    textures_.clear();
    vertices_.reset();
    indices_.reset();
    progressiveMesh_.reset();
    loaded_ = false;
    progressive_ = false;
    return true;
}

void CObject::SetCameraConfig(Vector3 Pos, float Ang) {
    cameraPos_ = Pos;
    cameraAng_ = Ang;
}

bool CObject::IsVisible() const {
    const float left = scale_.x * boxMin_.x + position_.x, right = scale_.x * boxMax_.x + position_.x;
    const float nearZ = scale_.z * boxMin_.z + position_.z, farZ = scale_.z * boxMax_.z + position_.z;
    const Vector2 corners[4] = {{left, nearZ}, {left, farZ}, {right, nearZ}, {right, farZ}};
    const Vector2 camera{cameraPos_.x, cameraPos_.z};
    for (const Vector2& corner : corners)
        if (maths_ && maths_->GetPointVisibility(camera, cameraAng_, DrawDepth, corner, 0.85f, false))
            return true;
    return clsMaths::GetDist3D(position_.x, position_.y, position_.z, cameraPos_.x, cameraPos_.y, cameraPos_.z) <= 15.0f;
}

} // namespace orvalis::viewer

/*
 * Keeps one object's placement around a mesh it may share, and decides each frame whether to draw
 * it. LoadMesh or UseMesh supplies the mesh; PlaceForFrame then turns position, scale and rotation
 * into the world matrix and runs a view test, which RenderMesh uses before drawing. The view-cone
 * test reads the camera last given to SetCameraConfig, so that must be current first. Without a
 * mesh, placing and drawing return false and the accessors give empty values.
 */
#include "viewer/render/CObject.h"

#include <limits>

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "shared/OneLineText.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/MeshFiles.h"

namespace orvalis::viewer {

namespace {
constexpr float kDegreesToRadians = 0.017453292f;

// The accessors return references, so the empty list must outlive the call; there is one static
// list for each element type.
template <class T> const std::vector<T>& Empty() {
    static const std::vector<T> none;
    return none;
}
} // namespace

CObject::CObject(std::shared_ptr<const clsMaths> maths, std::shared_ptr<clsDebug> debug)
    : maths_(std::move(maths)), debug_(std::move(debug)) {}

void CObject::ReportLoadFailure(const std::filesystem::path& MeshName, const Error& error) const {
    if (!debug_) return;
    // The name comes from the package and the description from the parser: each stays one line.
    debug_->WriteToLog("An Error has occured whilst trying to load the mesh '" + OneLineText(MeshName.string()) +
                       "' into Orvalis");
    debug_->WriteToLog("Err: " + std::to_string(error.number) + "; " + OneLineText(error.description) + " (" +
                       debug_->Direct3DError(error.number) + ")");
}

bool CObject::LoadMesh(RenderDevice& D3DDev, const std::filesystem::path& MeshName,
                       const std::filesystem::path& LoadTexturesFrom, bool GenerateProgressiveMesh) {
    auto prepared = LoadPreparedMesh(MeshName, LoadTexturesFrom, GenerateProgressiveMesh);
    // A parsing error is passed on as the upload's result, so one check covers both stages. On
    // failure the object keeps the mesh, level and scale it had.
    auto mesh = prepared ? MeshAsset::Upload(D3DDev, *prepared) : Result<MeshAssetPtr>(prepared.error());
    if (!mesh) {
        ReportLoadFailure(MeshName, mesh.error());
        return false;
    }
    UseMesh(std::move(*mesh));
    return true;
}

// Scale and level are reset but position and rotation stay, so a custom scale must be set after
// this call. A null mesh is accepted and gives a vertex count of 0.
void CObject::UseMesh(MeshAssetPtr mesh) {
    mesh_ = std::move(mesh);
    level_ = 0;
    scale_ = {1.0f, 1.0f, 1.0f};
    VertexCount = mesh_ ? mesh_->VertexCount() : 0;
}

bool CObject::PlaceForFrame() {
    if (!mesh_) return false;
    glm::mat4 world(1.0f);
    // Each glm call multiplies on the right, so a vertex meets the steps in reverse: rotation
    // about x, y, then z, then scale, then translation. Scale therefore acts along the world axes:
    // (1, 0, 0) turned 90 degrees about z and scaled by (1, 2, 1) lands at (0, 2, 0) before the
    // move.
    world = glm::translate(world, glm::vec3(position_.x, position_.y, position_.z));
    world = glm::scale(world, glm::vec3(scale_.x, scale_.y, scale_.z));
    world = glm::rotate(world, rotation_.z * kDegreesToRadians, glm::vec3(0, 0, 1));
    world = glm::rotate(world, rotation_.y * kDegreesToRadians, glm::vec3(0, 1, 0));
    world = glm::rotate(world, rotation_.x * kDegreesToRadians, glm::vec3(1, 0, 0));
    world_ = world;
    return !EnableViewCulling || IsVisible();
}

bool CObject::PlaceForFrame(const ViewFrustum& frustum) {
    // Called only to refresh world_; its own view result is ignored because the frustum decides
    // here.
    PlaceForFrame();
    if (!mesh_) return false;
    const Vector3 low = mesh_->BoundingBoxMin(), high = mesh_->BoundingBoxMax();
    // Starting from opposite infinities lets the first corner set both bounds.
    glm::vec3 lowest(std::numeric_limits<float>::infinity()), highest(-std::numeric_limits<float>::infinity());
    for (const float x : {low.x, high.x})
        for (const float y : {low.y, high.y})
            for (const float z : {low.z, high.z}) {
                // Rotation can make a different corner the extreme one, so all eight are placed
                // before the bounds are taken.
                const glm::vec3 corner(world_ * glm::vec4(x, y, z, 1.0f));
                lowest = glm::min(lowest, corner);
                highest = glm::max(highest, corner);
            }
    return frustum.ReachesInto(lowest, highest);
}

bool CObject::RenderMesh(RenderDevice& D3DDevice) {
    if (!mesh_) return false;
    const bool visible = PlaceForFrame();
    // The world transform is set even when the object is then not drawn.
    D3DDevice.SetTransform(TransformKind::World, world_);
    if (!visible) return false;
    mesh_->Draw(D3DDevice, level_);
    return true;
}

bool CObject::UnloadMesh() {
    if (!mesh_) return false;
    mesh_.reset(); // the mesh itself goes with the last object that shows it
    level_ = 0;
    return true;
}

Vector3 CObject::BoundingBoxMin() const { return mesh_ ? mesh_->BoundingBoxMin() : Vector3{}; }
Vector3 CObject::BoundingBoxMax() const { return mesh_ ? mesh_->BoundingBoxMax() : Vector3{}; }
const std::vector<Material>& CObject::Materials() const { return mesh_ ? mesh_->Materials() : Empty<Material>(); }
const std::vector<TexturePtr>& CObject::Textures() const { return mesh_ ? mesh_->Textures() : Empty<TexturePtr>(); }
const std::vector<std::string>& CObject::TextureFiles() const {
    return mesh_ ? mesh_->TextureFiles() : Empty<std::string>();
}

void CObject::SetCameraConfig(Vector3 Pos, float Ang) {
    cameraPos_ = Pos;
    cameraAng_ = Ang;
}

bool CObject::IsVisible() const {
    const Vector3 boxMin = mesh_->BoundingBoxMin(), boxMax = mesh_->BoundingBoxMax();
    // The box is scaled and moved on the ground plane: x from -1 to 1 with scale 2 at position 10
    // spans 8 to 12.
    const float left = scale_.x * boxMin.x + position_.x, right = scale_.x * boxMax.x + position_.x;
    const float nearZ = scale_.z * boxMin.z + position_.z, farZ = scale_.z * boxMax.z + position_.z;
    const Vector2 corners[4] = {{left, nearZ}, {left, farZ}, {right, nearZ}, {right, farZ}};
    const Vector2 camera{cameraPos_.x, cameraPos_.z};
    // One corner inside the cone is enough. Without maths_ only the distance below decides.
    for (const Vector2& corner : corners)
        if (maths_ && maths_->GetPointVisibility(camera, cameraAng_, DrawDepth, corner, 0.85f, false)) return true;
    // Keeps a near object drawn when none of its corners is in the cone, as when the camera stands
    // within its box.
    return clsMaths::GetDist3D(position_.x, position_.y, position_.z, cameraPos_.x, cameraPos_.y, cameraPos_.z) <=
           15.0f;
}

} // namespace orvalis::viewer

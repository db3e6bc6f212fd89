#pragma once
// One world object: the mesh it shows (shared with every other object of the same file), its place,
// scale, rotation and level of detail, and the view-cone test that decides whether it is drawn.
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "shared/Vector.h"
#include "viewer/render/MeshAsset.h"
#include "viewer/render/RenderDevice.h"
#include "viewer/world/FrustumCulling.h"

namespace orvalis::viewer {

class clsDebug;
class clsMaths;

class CObject {
  public:
    CObject(std::shared_ptr<const clsMaths> maths, std::shared_ptr<clsDebug> debug);

    bool EnableViewCulling = false;
    float DrawDepth = 0.0f;
    int32_t VertexCount = 0;

    // The file is parsed in a child process; a file that fails to load is two log lines and False.
    bool LoadMesh(RenderDevice& D3DDev, const std::filesystem::path& MeshName,
                  const std::filesystem::path& LoadTexturesFrom, bool GenerateProgressiveMesh);
    // Shows a mesh already loaded, as LoadMesh would have left the object with it.
    void UseMesh(MeshAssetPtr mesh);
    // The two log lines of a mesh that could not be loaded.
    void ReportLoadFailure(const std::filesystem::path& MeshName, const Error& error) const;
    bool RenderMesh(RenderDevice& D3DDevice);
    bool UnloadMesh();

    // Rebuilds the world matrix from position, scale and rotation; true when the object is loaded
    // and passes the view test, that is when RenderMesh would draw it.
    bool PlaceForFrame();
    // The same placement, with the view test made against a camera's real frustum instead: true
    // when the object is loaded and its placed bounding box reaches into `frustum`.
    bool PlaceForFrame(const ViewFrustum& frustum);

    void SetCameraConfig(Vector3 Pos, float Ang);
    void SetObjectPosition(float X, float Y, float Z) { position_ = {X, Y, Z}; }
    void SetObjectScale(float X, float Y, float Z) { scale_ = {X, Y, Z}; }
    void SetObjectRotation(float X, float Y, float Z) { rotation_ = {X, Y, Z}; }
    Vector3 GetCameraPos() const { return cameraPos_; }
    float GetCameraAng() const { return cameraAng_; }
    Vector3 GetObjectPosition() const { return position_; }
    Vector3 GetObjectScale() const { return scale_; }
    Vector3 GetObjectRotation() const { return rotation_; }

    // The level of detail this object is drawn at (0, the full mesh, unless levels were made).
    size_t Level() const { return level_; }

    // What the loaded mesh holds, for the renderer's statistics and for tests.
    Vector3 BoundingBoxMin() const;
    Vector3 BoundingBoxMax() const;
    const std::vector<Material>& Materials() const;
    const std::vector<TexturePtr>& Textures() const;
    const std::vector<std::string>& TextureFiles() const;
    bool IsProgressive() const { return mesh_ && mesh_->Progressive(); }
    const ProgressiveMesh* Progressive() const { return mesh_ ? mesh_->Progressive() : nullptr; }
    const MeshAssetPtr& Mesh() const { return mesh_; }
    const glm::mat4& WorldMatrix() const { return world_; }

  private:
    bool IsVisible() const;

    std::shared_ptr<const clsMaths> maths_;
    std::shared_ptr<clsDebug> debug_;
    MeshAssetPtr mesh_;
    size_t level_ = 0;
    glm::mat4 world_{1.0f};
    Vector3 cameraPos_;
    float cameraAng_ = 0.0f;
    Vector3 position_;
    Vector3 rotation_;
    Vector3 scale_;
};

} // namespace orvalis::viewer

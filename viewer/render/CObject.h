#pragma once
// One world object: a mesh file with its materials and textures, its place, scale and rotation,
// and the view-cone test that decides whether it is drawn.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "shared/Vector.h"
#include "viewer/render/ProgressiveMesh.h"
#include "viewer/render/RenderDevice.h"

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
    bool RenderMesh(RenderDevice& D3DDevice);
    bool UnloadMesh();

    void SetCameraConfig(Vector3 Pos, float Ang);
    void SetObjectPosition(float X, float Y, float Z) { position_ = {X, Y, Z}; }
    void SetObjectScale(float X, float Y, float Z) { scale_ = {X, Y, Z}; }
    void SetObjectRotation(float X, float Y, float Z) { rotation_ = {X, Y, Z}; }
    Vector3 GetCameraPos() const { return cameraPos_; }
    float GetCameraAng() const { return cameraAng_; }
    Vector3 GetObjectPosition() const { return position_; }
    Vector3 GetObjectScale() const { return scale_; }
    Vector3 GetObjectRotation() const { return rotation_; }

    // What the loaded mesh holds, for the renderer's statistics and for tests.
    Vector3 BoundingBoxMin() const { return boxMin_; }
    Vector3 BoundingBoxMax() const { return boxMax_; }
    const std::vector<Material>& Materials() const { return materials_; }
    const std::vector<TexturePtr>& Textures() const { return textures_; }
    const std::vector<std::string>& TextureFiles() const { return textureFiles_; }
    bool IsLoaded() const { return loaded_; }
    bool IsProgressive() const { return progressive_; }
    ProgressiveMesh* Progressive() { return progressiveMesh_ ? &*progressiveMesh_ : nullptr; }
    const glm::mat4& WorldMatrix() const { return world_; }

  private:
    bool IsVisible() const;
    void ReportLoadFailure(const std::filesystem::path& MeshName, const Error& error) const;

    std::shared_ptr<const clsMaths> maths_;
    std::shared_ptr<clsDebug> debug_;
    std::unique_ptr<VertexBuffer> vertices_;
    std::unique_ptr<IndexBuffer> indices_;
    std::vector<MeshSubset> subsets_;
    std::optional<ProgressiveMesh> progressiveMesh_;
    std::vector<Material> materials_;
    std::vector<TexturePtr> textures_;
    std::vector<std::string> textureFiles_;
    glm::mat4 world_{1.0f};
    bool loaded_ = false;
    bool progressive_ = false;
    Vector3 cameraPos_;
    float cameraAng_ = 0.0f;
    Vector3 position_;
    Vector3 rotation_;
    Vector3 scale_;
    Vector3 boxMin_, boxMax_;
};

} // namespace orvalis::viewer

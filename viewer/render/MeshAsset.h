#pragma once
// What one mesh file becomes on the device: its vertices and indices, its levels of detail, its
// materials and textures, and its bounding box. Made once per file from the data the world layer
// prepared (`PreparedMesh`) and shared by every object that shows the file; an object adds only its
// own placement and level.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "shared/Result.h"
#include "shared/Vector.h"
#include "viewer/render/ProgressiveMesh.h"
#include "viewer/render/RenderDevice.h"
#include "viewer/world/MeshPreparation.h"

namespace orvalis::viewer {

class MeshAsset {
  public:
    // Uploads the geometry, the levels of detail it holds and the textures its materials name.
    static Result<std::shared_ptr<const MeshAsset>> Upload(RenderDevice& device, const PreparedMesh& prepared);

    int32_t VertexCount() const { return vertexCount_; }
    Vector3 BoundingBoxMin() const { return boxMin_; }
    Vector3 BoundingBoxMax() const { return boxMax_; }
    const std::vector<Material>& Materials() const { return materials_; }
    const std::vector<TexturePtr>& Textures() const { return textures_; }
    const std::vector<std::string>& TextureFiles() const { return textureFiles_; }
    const ProgressiveMesh* Progressive() const { return progressive_ ? &*progressive_ : nullptr; }
    // Level 0 is the full mesh; without levels of detail every level is.
    size_t LevelCount() const { return progressive_ ? progressive_->LevelCount() : 1; }

    // Every material's subset at `level`, with the device's current world transform.
    void Draw(RenderDevice& device, size_t level) const;
    // The same once per world matrix, one device call per material.
    void DrawInstances(RenderDevice& device, size_t level, std::span<const glm::mat4> worlds) const;

  private:
    template <class DrawSubset> void ForEachSubset(RenderDevice& device, size_t level, DrawSubset draw) const;

    std::unique_ptr<VertexBuffer> vertices_;
    std::unique_ptr<IndexBuffer> indices_;
    std::vector<MeshSubset> subsets_;
    std::optional<ProgressiveMesh> progressive_;
    std::vector<Material> materials_;
    std::vector<TexturePtr> textures_;
    std::vector<std::string> textureFiles_;
    int32_t vertexCount_ = 0;
    Vector3 boxMin_, boxMax_;
};

using MeshAssetPtr = std::shared_ptr<const MeshAsset>;

} // namespace orvalis::viewer

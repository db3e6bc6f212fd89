#pragma once
// Levels of detail of a mesh on the device: one index buffer per level the world layer made
// (`MakeDetailLevels`). Level 0 is the full mesh. Which level is drawn is the drawer's choice.
#include <cstdint>
#include <memory>
#include <vector>

#include "viewer/render/RenderDevice.h"
#include "viewer/world/MeshPreparation.h"

namespace orvalis::viewer {

class ProgressiveMesh {
  public:
    static ProgressiveMesh Upload(RenderDevice& device, const std::vector<MeshDetailLevel>& levels);

    size_t LevelCount() const { return levels_.size(); }
    // The nearest level there is: past the last one, the last.
    size_t ClampLevel(size_t level) const { return level < levels_.size() ? level : levels_.size() - 1; }
    uint32_t TriangleCount(size_t level) const;

    const IndexBuffer& Indices(size_t level) const { return *levels_[ClampLevel(level)].indices; }
    const MeshSubset& Subset(size_t level, size_t i) const { return levels_[ClampLevel(level)].subsets[i]; }

  private:
    struct Level {
        std::unique_ptr<IndexBuffer> indices;
        std::vector<MeshSubset> subsets;
        uint32_t triangles = 0;
    };
    std::vector<Level> levels_;
};

} // namespace orvalis::viewer

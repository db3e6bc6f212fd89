/*
 * Copies each level's subsets and triangle count beside its new index buffer, keeping the given
 * order.
 */
#include "viewer/render/ProgressiveMesh.h"

namespace orvalis::viewer {

ProgressiveMesh ProgressiveMesh::Upload(RenderDevice& device, const std::vector<MeshDetailLevel>& levels) {
    ProgressiveMesh result;
    for (const MeshDetailLevel& made : levels)
        result.levels_.push_back({device.CreateIndexBuffer(made.indices), made.subsets, made.triangles});
    return result;
}

// Does not clamp as Indices does: with 3 levels, level 5 counts 0 triangles here but draws level
// 2.
uint32_t ProgressiveMesh::TriangleCount(size_t level) const {
    return level < levels_.size() ? levels_[level].triangles : 0;
}

} // namespace orvalis::viewer

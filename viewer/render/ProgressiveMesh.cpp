#include "viewer/render/ProgressiveMesh.h"

#include <meshoptimizer.h>

namespace orvalis::viewer {

namespace {

// One subset's indices simplified towards `target` indices.
std::vector<uint32_t> Simplified(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices,
                                 size_t target) {
    std::vector<uint32_t> out(indices.size());
    if (indices.empty())
        return out;
    const size_t kept = meshopt_simplify(out.data(), indices.data(), indices.size(), &vertices[0].x, vertices.size(),
                                         sizeof(MeshVertex), target, 1.0f, 0, nullptr);
    out.resize(kept);
    return out;
}

} // namespace

ProgressiveMesh ProgressiveMesh::Generate(RenderDevice& device, const MeshData& mesh) {
    ProgressiveMesh result;
    std::vector<std::vector<uint32_t>> current;
    for (const MeshSubset& s : mesh.subsets)
        current.emplace_back(mesh.indices.begin() + s.firstIndex, mesh.indices.begin() + s.firstIndex + s.indexCount);
    size_t lastTotal = 0;
    while (true) {
        Level level;
        std::vector<uint32_t> all;
        for (const auto& subset : current) {
            level.subsets.push_back({static_cast<uint32_t>(all.size()), static_cast<uint32_t>(subset.size())});
            all.insert(all.end(), subset.begin(), subset.end());
        }
        if (!result.levels_.empty() && all.size() >= lastTotal)
            break; // no further simplification possible
        lastTotal = all.size();
        level.triangles = static_cast<uint32_t>(all.size() / 3);
        level.indices = device.CreateIndexBuffer(all);
        result.levels_.push_back(std::move(level));
        if (lastTotal <= 3)
            break;
        for (auto& subset : current)
            subset = Simplified(mesh.vertices, subset, (subset.size() / 2) / 3 * 3);
    }
    return result;
}

uint32_t ProgressiveMesh::TriangleCount(size_t level) const {
    return level < levels_.size() ? levels_[level].triangles : 0;
}

} // namespace orvalis::viewer

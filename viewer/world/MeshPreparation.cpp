/*
 * Turns parsed geometry into data ready for upload. PrepareMesh welds first, since the box and the
 * detail levels read the vertex list that welding rewrites, then measures the box, looks up the
 * textures and makes the optional levels. The levels hold index lists only and all refer to the
 * one welded vertex list, so that list must not be reordered afterwards.
 */
#include "viewer/world/MeshPreparation.h"

#include <algorithm>

#include <meshoptimizer.h>

#include "shared/FileLookup.h"
#include "shared/FileName.h"

namespace orvalis::viewer {

namespace {

// One subset's indices simplified towards `target` indices.
std::vector<uint32_t> Simplified(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices,
                                 size_t target) {
    std::vector<uint32_t> out(indices.size());
    if (indices.empty()) return out;
    // The simplifier needs output room for the full input and returns the count it wrote, which
    // can stay above `target` when it finds nothing more to remove.
    const size_t kept = meshopt_simplify(out.data(), indices.data(), indices.size(), &vertices[0].x, vertices.size(),
                                         sizeof(MeshVertex), target, 1.0f, 0, nullptr);
    out.resize(kept);
    return out;
}

MeshTextureFile FindMeshTexture(const std::filesystem::path& folder, const std::string& name) {
    if (name.empty()) return {};
    if (!IsBareFileName(name)) return {name, MakeError(ErrorNumber::BadFileNameOrNumber, "Bad file name or number")};
    const auto found = FindIgnoringCase(folder, name);
    // A file that is not found still gets a path, so its absence only surfaces when something
    // opens it.
    return {name, found ? *found : folder / name};
}

} // namespace

void WeldIdenticalVertices(MeshData& mesh) {
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
        return; // meshoptimizer asserts on these; validation refuses such meshes before they get here
    std::vector<unsigned int> remap(mesh.vertices.size());
    const size_t unique = meshopt_generateVertexRemap(remap.data(), mesh.indices.data(), mesh.indices.size(),
                                                      mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex));
    std::vector<MeshVertex> welded(unique);
    meshopt_remapVertexBuffer(welded.data(), mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex),
                              remap.data());
    // Rewrites the indices in place without changing their count or order, so each subset's
    // firstIndex and indexCount still fit.
    meshopt_remapIndexBuffer(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(), remap.data());
    mesh.vertices = std::move(welded);
}

std::vector<MeshDetailLevel> MakeDetailLevels(const MeshData& mesh) {
    std::vector<MeshDetailLevel> levels;
    std::vector<std::vector<uint32_t>> current;
    for (const MeshSubset& s : mesh.subsets)
        current.emplace_back(mesh.indices.begin() + s.firstIndex, mesh.indices.begin() + s.firstIndex + s.indexCount);
    size_t lastTotal = 0;
    while (true) {
        MeshDetailLevel level;
        for (const auto& subset : current) {
            level.subsets.push_back(
                {static_cast<uint32_t>(level.indices.size()), static_cast<uint32_t>(subset.size())});
            level.indices.insert(level.indices.end(), subset.begin(), subset.end());
        }
        // The first round stores the full mesh; a later round that shrank nothing is dropped here,
        // which ends the loop.
        if (!levels.empty() && level.indices.size() >= lastTotal) break; // no further simplification possible
        lastTotal = level.indices.size();
        level.triangles = static_cast<uint32_t>(lastTotal / 3);
        levels.push_back(std::move(level));
        if (lastTotal <= 3) break;
        // Half the indices, rounded down to whole triangles: 15 indices aim at 7 / 3 * 3 = 6, two
        // triangles out of five. Each round starts from the previous level, not from the full
        // mesh.
        for (auto& subset : current) subset = Simplified(mesh.vertices, subset, (subset.size() / 2) / 3 * 3);
    }
    return levels;
}

PreparedMesh PrepareMesh(MeshData mesh, const std::filesystem::path& textureFolder, bool withLevels) {
    WeldIdenticalVertices(mesh);
    PreparedMesh prepared;
    // A mesh without vertices leaves the box inverted, at 9999 and −9999.
    for (const MeshVertex& v : mesh.vertices) {
        Vector3& lo = prepared.boxMin;
        Vector3& hi = prepared.boxMax;
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    for (const MeshMaterial& m : mesh.materials)
        prepared.textures.push_back(FindMeshTexture(textureFolder, m.textureFile));
    if (withLevels) prepared.levels = MakeDetailLevels(mesh);
    prepared.mesh = std::move(mesh);
    return prepared;
}

} // namespace orvalis::viewer

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "shared/FileName.h"
#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::viewer {
namespace {

Error Invalid(const std::string& what) {
    return MakeError(ErrorNumber::InvalidFileFormat, "Invalid mesh data: " + what);
}

bool AllFinite(std::initializer_list<float> values) {
    for (float value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

bool IsFinite(const MeshVertex& v) { return AllFinite({v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv}); }

bool IsFinite(const MeshColour& c) { return AllFinite({c.r, c.g, c.b, c.a}); }

bool IsFinite(const MeshMaterial& m) {
    return IsFinite(m.diffuse) && IsFinite(m.ambient) && IsFinite(m.specular) && IsFinite(m.emissive) &&
           std::isfinite(m.power);
}

// All exponent bits set: an infinity or a NaN. Branch-free over every number, so the usual sound mesh
// is checked in one quick pass; the vertex to name is looked for only when this finds one.
bool SomeNumberNotFinite(const std::vector<MeshVertex>& vertices) {
    static_assert(sizeof(MeshVertex) == 8 * sizeof(float) && std::is_trivially_copyable_v<MeshVertex>);
    constexpr uint32_t kExponent = 0x7f800000;
    uint32_t notFinite = 0;
    for (const auto& vertex : vertices) {
        uint32_t words[8];
        std::memcpy(words, &vertex, sizeof words);
        for (uint32_t word : words) notFinite |= static_cast<uint32_t>((word & kExponent) == kExponent);
    }
    return notFinite != 0;
}

Result<void> CheckVertices(const MeshData& mesh) {
    if (mesh.vertices.empty()) return Invalid("no vertices");
    if (mesh.vertices.size() > UINT32_MAX) return Invalid("more vertices than indices can address");
    if (!SomeNumberNotFinite(mesh.vertices)) return {};
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        if (!IsFinite(mesh.vertices[i])) return Invalid("vertex " + std::to_string(i) + " is not finite");
    return {};
}

Result<void> CheckIndices(const MeshData& mesh) {
    // A file of points or lines only has vertices and nothing to draw; the renderer's vertex
    // welding also needs at least one triangle.
    if (mesh.indices.empty()) return Invalid("no triangles");
    if (mesh.indices.size() % 3 != 0) return Invalid("index count is not a multiple of 3");
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
        if (mesh.indices[i] >= mesh.vertices.size())
            return Invalid("index " + std::to_string(i) + " refers to vertex " + std::to_string(mesh.indices[i]) +
                           " of " + std::to_string(mesh.vertices.size()));
    return {};
}

// Subsets are drawn one per material and together cover the index list in order.
Result<void> CheckSubsets(const MeshData& mesh) {
    if (mesh.subsets.empty()) return Invalid("no subsets");
    // Subset i is paired with material i by position alone, so the two lists must be equally long.
    if (mesh.subsets.size() != mesh.materials.size()) return Invalid("subset and material counts differ");
    std::size_t next = 0;
    for (std::size_t i = 0; i < mesh.subsets.size(); ++i) {
        const auto& subset = mesh.subsets[i];
        // The subtraction cannot wrap: each accepted count is at most what remains, so next stays
        // within the index list. With 36 indices and counts 6, 6 and 24, the subsets must begin at
        // 0, 6 and 12, and next ends at 36. A count of zero passes.
        if (subset.firstIndex != next || subset.indexCount % 3 != 0 || subset.indexCount > mesh.indices.size() - next)
            return Invalid("subset " + std::to_string(i) + " does not follow the one before it");
        next += subset.indexCount;
    }
    // Catches a tail that no subset claims: counts 6 and 6 over 36 indices pass the loop but leave
    // next at 12.
    if (next != mesh.indices.size()) return Invalid("subsets do not cover every index");
    return {};
}

Result<void> CheckMaterials(const MeshData& mesh) {
    for (std::size_t i = 0; i < mesh.materials.size(); ++i) {
        const auto& material = mesh.materials[i];
        if (!IsFinite(material)) return Invalid("material " + std::to_string(i) + " is not finite");
        // An empty name means the material has no texture and is accepted as it is.
        if (!material.textureFile.empty() && !IsBareFileName(material.textureFile))
            return Invalid("texture name of material " + std::to_string(i) + " is not a bare file name");
    }
    return {};
}

} // namespace

Result<void> ValidateMeshData(const MeshData& mesh) {
    // The order decides which message a mesh with several faults gets: one without triangles is
    // reported as such before its subsets are looked at.
    for (auto check : {CheckVertices, CheckIndices, CheckSubsets, CheckMaterials}) {
        auto checked = check(mesh);
        if (!checked) return checked;
    }
    return {};
}

} // namespace orvalis::viewer

#pragma once
// A mesh file made ready for drawing, still as plain data: the parsed geometry welded back to the
// file's vertex list, its bounding box, the texture file each material names (found ignoring case in
// the texture folder) and, when asked for, its levels of detail. The render layer only uploads it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/Result.h"
#include "shared/Vector.h"
#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::viewer {

// One material's texture: the name as the file gives it, and where it is. A name that is not a bare
// file name keeps its error here, so the renderer fails on it in material order, as it would on a
// picture it cannot read.
struct MeshTextureFile {
    std::string name; // empty: the material has no texture
    Result<std::filesystem::path> file = std::filesystem::path();
};

// One level of detail: every subset's indices, one after the other.
struct MeshDetailLevel {
    std::vector<uint32_t> indices;
    std::vector<MeshSubset> subsets;
    uint32_t triangles = 0;
};

struct PreparedMesh {
    MeshData mesh; // welded
    Vector3 boxMin{9999.0f, 9999.0f, 9999.0f};
    Vector3 boxMax{-9999.0f, -9999.0f, -9999.0f};
    std::vector<MeshTextureFile> textures; // one per material
    std::vector<MeshDetailLevel> levels;   // empty unless levels of detail were asked for
};

// The importer gives every face corner its own vertex; welding the identical ones again brings the
// mesh back to the vertex list the file holds.
void WeldIdenticalVertices(MeshData& mesh);

// Levels of detail made with meshoptimizer's simplifier per subset, so materials stay apart. Level 0
// is the full mesh, each further level aims at half the triangles of the one before, down to what
// the simplifier can still remove.
std::vector<MeshDetailLevel> MakeDetailLevels(const MeshData& mesh);

// Welds `mesh`, measures its box, finds its textures in `textureFolder` and, when `withLevels`,
// makes its levels of detail.
PreparedMesh PrepareMesh(MeshData mesh, const std::filesystem::path& textureFolder, bool withLevels);

} // namespace orvalis::viewer

#pragma once
// A mesh file's geometry and materials as plain data, ready for the renderer to upload.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/Result.h"
#include "shared/Vertex.h"

namespace orvalis::viewer {

// A mesh's vertices are drawn in the terrain's vertex format: position, normal, one texture
// coordinate pair, 32 bytes.
using MeshVertex = TerrainVertex;

struct MeshColour {
    float r = 0, g = 0, b = 0, a = 0;
};

struct MeshMaterial {
    MeshColour diffuse, ambient, specular, emissive;
    float power = 0;
    std::string textureFile; // bare file name (folder parts of the name as written are dropped)
};

// One draw per material: indices [firstIndex, firstIndex + indexCount) as a triangle list.
struct MeshSubset {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<MeshMaterial> materials; // one per subset
    std::vector<MeshSubset> subsets;
};

// Parses an untrusted mesh file in a short-lived child process: a crash, a hang past `timeLimit`
// or malformed data comes back as an error, never takes the caller down.
Result<MeshData> LoadMeshIsolated(const std::filesystem::path& file,
                                  std::chrono::milliseconds timeLimit = std::chrono::seconds(10));

// Parses in this process; only for files known to be sound (and the benchmark's baseline).
Result<MeshData> LoadMeshInProcess(const std::filesystem::path& file);

// Checks counts, index ranges and finite numbers; what LoadMeshIsolated applies to a child's answer.
Result<void> ValidateMeshData(const MeshData& mesh);

} // namespace orvalis::viewer

// The decoder of the mesh parser's answer, and what the renderer then hands meshoptimizer: an
// answer that decodes and validates must meet every precondition of the calls made on it.
#include <meshoptimizer.h>

#include "fuzz/FuzzSupport.h"
#include "viewer/world/meshimport/MeshAnswer.h"

namespace {

using namespace orvalis;
using namespace orvalis::viewer;

// The renderer's welding and level-of-detail calls, with the same arguments.
void HandToMeshoptimizer(MeshData mesh) {
    fuzz::Require(!mesh.indices.empty() && mesh.indices.size() % 3 == 0, "triangles to weld");
    std::vector<unsigned int> remap(mesh.vertices.size());
    const size_t unique =
        meshopt_generateVertexRemap(remap.data(), mesh.indices.data(), mesh.indices.size(),
                                    mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex));
    std::vector<MeshVertex> welded(unique);
    meshopt_remapVertexBuffer(welded.data(), mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex),
                              remap.data());
    meshopt_remapIndexBuffer(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(), remap.data());
    for (const MeshSubset& subset : mesh.subsets) {
        if (subset.indexCount == 0) continue;
        std::vector<uint32_t> out(subset.indexCount);
        meshopt_simplify(out.data(), mesh.indices.data() + subset.firstIndex, subset.indexCount, &welded[0].x,
                         welded.size(), sizeof(MeshVertex), subset.indexCount / 2 / 3 * 3, 1.0f, 0, nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    auto mesh = DecodeMeshAnswer(answer);
    if (!mesh) {
        fuzz::RequireOneLine(mesh.error().description, "error description on one line");
        fuzz::Require(mesh.error().description.size() <= 1024, "error description is short");
        return 0;
    }
    fuzz::Require(EncodeMeshAnswer(*mesh) == answer, "a decoded answer encodes to the same bytes");
    if (!ValidateMeshData(*mesh)) return 0;
    if (mesh->vertices.size() > 100000) return 0; // keeps each run short
    HandToMeshoptimizer(std::move(*mesh));
    return 0;
}

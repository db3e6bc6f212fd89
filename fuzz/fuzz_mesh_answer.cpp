// The decoder of the mesh parser's answer, and what the world layer then hands meshoptimizer: an
// answer that decodes and validates must meet every precondition of the calls made on it.
#include "fuzz/FuzzSupport.h"
#include "viewer/world/MeshPreparation.h"
#include "viewer/world/meshimport/MeshAnswer.h"

namespace {

using namespace orvalis;
using namespace orvalis::viewer;

// The welding and the levels of detail the world layer makes of every mesh the renderer draws.
void HandToMeshoptimizer(MeshData mesh) {
    fuzz::Require(!mesh.indices.empty() && mesh.indices.size() % 3 == 0, "triangles to weld");
    WeldIdenticalVertices(mesh);
    const std::vector<MeshDetailLevel> levels = MakeDetailLevels(mesh);
    fuzz::Require(!levels.empty() && levels[0].indices.size() == mesh.indices.size(), "level 0 is the full mesh");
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

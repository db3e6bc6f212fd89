// The bundled meshes go through the viewer's own importer: sound data, their textures, sensible
// sizes and faces that turn outwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "content/generators/MeshShapes.h"
#include "content/generators/MeshTextures.h"
#include "content/generators/XFileWriter.h"
#include "shared/testing/TempFolder.h"
#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::content {
namespace {

// One bundled mesh with its allowed height range in mesh units and the exact set of texture names
// it must use.
struct MeshCase {
    const char* name;
    MeshShape (*make)();
    float minHeight, maxHeight;
    std::set<std::string> textures;
};

const MeshCase kMeshes[] = {
    {"tree", MakeBroadleafTree, 60, 80, {"bark.bmp", "leaves.bmp"}},
    {"fir", MakeFir, 60, 80, {"bark.bmp", "needles.bmp"}},
    {"rock", MakeRock, 10, 25, {"stone.bmp"}},
};

// GoogleTest finds this overload by argument type and prints the mesh name in failure messages.
void PrintTo(const MeshCase& c, std::ostream* out) { *out << c.name; }

class ContentMeshes : public ::testing::TestWithParam<MeshCase> {};

// Takes a mesh the whole way: generated shape, .x text, file on disk, importer, and then compares
// the result with the shape it came from.
TEST_P(ContentMeshes, LoadThroughTheViewersImporter) {
    const MeshCase& c = GetParam();
    const MeshShape shape = c.make();
    testing::TempFolder folder;
    const auto file = folder.Write(std::string(c.name) + ".x", XFileText(shape));
    auto mesh = viewer::LoadMeshInProcess(file);
    ASSERT_TRUE(mesh) << mesh.error().description;
    ASSERT_TRUE(viewer::ValidateMeshData(*mesh));
    // Three indexes per generated triangle: the importer may neither drop nor add faces.
    EXPECT_EQ(mesh->indices.size(), 3 * shape.triangles.size());

    // A set, so the order of the materials and a texture shared by two of them do not matter.
    std::set<std::string> textures;
    for (const auto& material : mesh->materials) textures.insert(material.textureFile);
    EXPECT_EQ(textures, c.textures);

    // The start values lie far outside the expected heights, so the first vertex replaces both.
    float low = 1e9f, high = -1e9f;
    for (const auto& v : mesh->vertices) low = std::min(low, v.y), high = std::max(high, v.y);
    // The foot may lie up to 3 units above or below height 0.
    EXPECT_NEAR(low, 0.0f, 3.0f);
    EXPECT_GE(high - low, c.minHeight);
    EXPECT_LE(high - low, c.maxHeight);
}

// Every face, as the importer hands it over, winds clockwise seen along its own normal from outside:
// (b - a) x (c - a) agrees with the vertex normals.
TEST_P(ContentMeshes, FacesTurnOutwards) {
    const MeshCase& c = GetParam();
    testing::TempFolder folder;
    auto mesh = viewer::LoadMeshInProcess(folder.Write("m.x", XFileText(c.make())));
    ASSERT_TRUE(mesh) << mesh.error().description;
    size_t inward = 0;
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const auto& a = mesh->vertices[mesh->indices[i]];
        const auto& b = mesh->vertices[mesh->indices[i + 1]];
        const auto& d = mesh->vertices[mesh->indices[i + 2]];
        const std::array<float, 3> e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{d.x - a.x, d.y - a.y, d.z - a.z};
        const std::array<float, 3> n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                     e1[0] * e2[1] - e1[1] * e2[0]};
        // Dot product of the face normal with the sum of the corner normals; only its sign counts,
        // so nothing is normalised. Corners (0,0,0), (1,0,0), (0,1,0) give n = (0,0,1); with
        // corner normals of (0,0,1) the result is 3, with (0,0,-1) it is -3 and the face counts as
        // inward.
        const float along = n[0] * (a.nx + b.nx + d.nx) + n[1] * (a.ny + b.ny + d.ny) + n[2] * (a.nz + b.nz + d.nz);
        inward += along < 0;
    }
    EXPECT_EQ(inward, 0u);
}

INSTANTIATE_TEST_SUITE_P(Bundled, ContentMeshes, ::testing::ValuesIn(kMeshes),
                         [](const auto& info) { return std::string(info.param.name); });

// Meshes refer to textures by bare name, so a renamed picture would go unnoticed by the
// generators; this ties both sides together.
TEST(ContentMeshTextures, EveryNamedTextureIsDrawn) {
    std::set<std::string> drawn;
    for (const auto& [name, image] : MakeMeshTextures()) {
        drawn.insert(name);
        EXPECT_FALSE(image.isNull()) << name;
    }
    // Looping over the materials member of the returned shape keeps that temporary shape alive
    // until the inner loop ends.
    for (const MeshCase& c : kMeshes)
        for (const auto& material : c.make().materials)
            EXPECT_TRUE(drawn.count(material.textureFile)) << material.textureFile;
}

} // namespace
} // namespace orvalis::content

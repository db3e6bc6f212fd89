/*
 * Checks ValidateMeshData by starting from one sound mesh and changing it. A few tests make
 * changes that must still be accepted, and the table applies one corruption per row to a fresh
 * copy and expects InvalidFileFormat. Rows that alter one part often adjust another, so that the
 * rule they are named for is the one left broken.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::viewer {
namespace {

// Two triangles over four vertices, one subset per material.
MeshData SoundMesh() {
    MeshData mesh;
    mesh.vertices = {
        {0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 1, 0, 0, 1}, {1, 0, 1, 0, 1, 0, 1, 1}};
    mesh.indices = {0, 2, 1, 1, 2, 3};
    mesh.materials = {MeshMaterial{{1, 1, 1, 1}, {}, {}, {}, 8, "bark.tga"}, MeshMaterial{}};
    // The subsets follow on from each other and end at 3 + 3 = 6, the number of indices. Several
    // rows of the table break just this.
    mesh.subsets = {{0, 3}, {3, 3}};
    return mesh;
}

TEST(ValidateMeshData, AcceptsSoundMesh) { EXPECT_TRUE(ValidateMeshData(SoundMesh()).ok()); }

// Extreme finite numbers are sound: only infinities and NaNs are refused.
TEST(ValidateMeshData, AcceptsExtremeFiniteNumbers) {
    auto mesh = SoundMesh();
    mesh.vertices[0].x = std::numeric_limits<float>::max();
    mesh.vertices[1].nz = -std::numeric_limits<float>::max();
    // The smallest positive float, far below the normal range but still finite.
    mesh.vertices[2].tu = std::numeric_limits<float>::denorm_min();
    mesh.vertices[3].tv = -0.0f;
    EXPECT_TRUE(ValidateMeshData(mesh).ok());
}

TEST(ValidateMeshData, NamesTheFirstVertexThatIsNotFinite) {
    auto mesh = SoundMesh();
    // Vertex 3 is spoiled as well, and in an earlier field than vertex 2, so the expected text
    // holds only if vertices are checked in order, each with all its fields.
    mesh.vertices[3].ny = std::numeric_limits<float>::quiet_NaN();
    mesh.vertices[2].tv = -std::numeric_limits<float>::infinity();
    const auto result = ValidateMeshData(mesh);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().description, "Invalid mesh data: vertex 2 is not finite");
}

TEST(ValidateMeshData, AcceptsMaterialWithoutTriangles) {
    auto mesh = SoundMesh();
    mesh.materials.push_back({});
    // Starts at 6, where the subset before it ends, so an empty subset leaves no gap. It is added
    // along with the material because the two lists must have the same length.
    mesh.subsets.push_back({6, 0});
    EXPECT_TRUE(ValidateMeshData(mesh).ok());
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Corruption {
    const char* name;
    // Changes the mesh in place; the test hands it a fresh SoundMesh, so no row sees another's
    // damage.
    std::function<void(MeshData&)> apply;

    friend void PrintTo(const Corruption& corruption, std::ostream* out) { *out << corruption.name; }
};

class ValidateMeshDataRejects : public ::testing::TestWithParam<Corruption> {};

TEST_P(ValidateMeshDataRejects, WithInvalidFileFormat) {
    auto mesh = SoundMesh();
    GetParam().apply(mesh);
    const auto result = ValidateMeshData(mesh);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().number, ErrorNumber::InvalidFileFormat);
    // Only some text is required here, as the rows break different rules.
    EXPECT_FALSE(result.error().description.empty());
}

// SubsetEndOverflows gives 3 + 0xfffffffd, which is 0 in 32 bits and would look as if it lay
// within the six indices. SubsetPastIndices ends at 3 + 6 = 9. GapBetweenSubsets ends the first
// subset at 0 while the second starts at 3, and UncoveredIndices stops at 3 of 6. The seventh
// index comes with a subset count of 4, so coverage still holds and only the division into
// triangles fails. The name with a NUL is given its length, since it would otherwise end at "a".
INSTANTIATE_TEST_SUITE_P(
    Table, ValidateMeshDataRejects,
    ::testing::Values(
        Corruption{"NoVertices",
                   [](MeshData& m) {
                       // Indices and subset counts are emptied too, so no index or range is wrong
                       // in itself.
                       m.vertices.clear(), m.indices.clear(), m.subsets = {{0, 0}, {0, 0}};
                   }},
        Corruption{"VerticesWithoutTriangles",
                   [](MeshData& m) {
                       // Both materials keep an empty subset, which is allowed, so the lack of
                       // triangles is all that is left to refuse.
                       m.indices.clear(), m.subsets = {{0, 0}, {0, 0}};
                   }},
        Corruption{"IndexPastLastVertex", [](MeshData& m) { m.indices[4] = 4; }},
        Corruption{"HugeIndex", [](MeshData& m) { m.indices[0] = 0xffffffff; }},
        Corruption{"IndexCountNotTriangles", [](MeshData& m) { m.indices.push_back(0), m.subsets[1].indexCount = 4; }},
        Corruption{"InfiniteFirstNumber", [](MeshData& m) { m.vertices[0].x = kInfinity; }},
        Corruption{"NaNPosition", [](MeshData& m) { m.vertices[1].y = kNaN; }},
        Corruption{"InfiniteNormal", [](MeshData& m) { m.vertices[2].nz = -kInfinity; }},
        Corruption{"NaNTextureCoordinate", [](MeshData& m) { m.vertices[3].tv = kNaN; }},
        Corruption{"NaNColour", [](MeshData& m) { m.materials[1].specular.g = kNaN; }},
        Corruption{"InfinitePower", [](MeshData& m) { m.materials[0].power = kInfinity; }},
        Corruption{"NoSubsets", [](MeshData& m) { m.subsets.clear(), m.materials.clear(); }},
        Corruption{"SubsetWithoutMaterial", [](MeshData& m) { m.materials.pop_back(); }},
        Corruption{"SubsetPastIndices", [](MeshData& m) { m.subsets[1].indexCount = 6; }},
        Corruption{"SubsetEndOverflows", [](MeshData& m) { m.subsets[1].indexCount = 0xfffffffd; }},
        Corruption{"OverlappingSubsets", [](MeshData& m) { m.subsets[1].firstIndex = 0; }},
        Corruption{"GapBetweenSubsets", [](MeshData& m) { m.subsets[0].indexCount = 0; }},
        Corruption{"UncoveredIndices", [](MeshData& m) { m.subsets[1].indexCount = 0; }},
        Corruption{"TextureWithFolder", [](MeshData& m) { m.materials[0].textureFile = "..\\bark.tga"; }},
        Corruption{"TextureParentFolder", [](MeshData& m) { m.materials[0].textureFile = ".."; }},
        Corruption{"TextureWithNul", [](MeshData& m) { m.materials[0].textureFile = std::string("a\0b", 3); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::viewer

/*
 * Checks mesh loading against real files in the shared fixtures folder. One table row per file
 * says what the load must give, and the parameterized tests run over every row: the isolated load
 * is held to the row's counts and texture names, then, for rows that load, compared with the
 * importer run in this process. Another test walks the folder so that a mesh file cannot go
 * without a row. The tests at the end look into single files for what counts cannot show:
 * coordinates, winding, frame transforms and materials.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <set>

#include "Fixtures.h"
#include "MeshEquality.h"
#include "viewer/world/meshimport/MeshData.h"
#include "viewer/world/meshimport/ParseMeshThen.h"

namespace orvalis::viewer {
namespace {

using test::MeshFixturesDir;

// The counts and names matter only when a load succeeds, so a row that must fail leaves them at
// their defaults. Subset counts and textures are listed in file order, one entry per material,
// with an empty string for a material that has no texture.
struct FixtureCase {
    const char* file;
    enum Outcome { Loads, Fails, CorruptsImporterMemory } outcome;
    std::size_t vertexCount = 0;
    std::vector<uint32_t> subsetIndexCounts = {};
    std::vector<std::string> textures = {};

    // GoogleTest finds this by argument-dependent lookup and then shows a failing row by its file
    // name instead of dumping the struct's bytes.
    friend void PrintTo(const FixtureCase& fixture, std::ostream* out) { *out << fixture.file; }
};

// Every mesh file of the fixtures folder: what it gives after triangulation, or that it fails.
const FixtureCase kFixtures[] = {
    {"test_cube_text.x", FixtureCase::Loads, 36, {36}, {""}},
    {"test_cube_binary.x", FixtureCase::Loads, 36, {36}, {""}},
    {"test_cube_compressed.x", FixtureCase::Loads, 36, {36}, {""}},
    {"test.x", FixtureCase::Loads, 36, {36}, {"test.png"}},
    {"kwxport_test_cubewithvcolors.x", FixtureCase::Loads, 36, {6, 6, 24}, {"bottom.tga", "top.tga", "updown.tga"}},
    {"fromtruespace_bin32.x", FixtureCase::Loads, 19968, {19968}, {""}},
    {"OV_GetNextToken", FixtureCase::Fails},
    // A skin weight names vertex 1000000 of 24 and the importer writes out of bounds: where that lands
    // decides between a crash and the cube coming through whole. Either way only the parser is hit.
    {"malformed_skinweights_oob.x", FixtureCase::CorruptsImporterMemory, 36, {36}, {""}},
};

class MeshFixture : public ::testing::TestWithParam<FixtureCase> {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_MESH_FIXTURES();
        test::UseBuiltMeshParser();
    }
    std::filesystem::path File() const { return MeshFixturesDir() / GetParam().file; }
};

std::vector<uint32_t> SubsetIndexCounts(const MeshData& mesh) {
    std::vector<uint32_t> counts;
    for (const auto& subset : mesh.subsets) counts.push_back(subset.indexCount);
    return counts;
}

std::vector<std::string> TextureNames(const MeshData& mesh) {
    std::vector<std::string> names;
    for (const auto& material : mesh.materials) names.push_back(material.textureFile);
    return names;
}

TEST_P(MeshFixture, IsolatedLoadGivesCountsOrFailsCleanly) {
    const auto mesh = LoadMeshIsolated(File());
    const auto outcome = GetParam().outcome;
    // A row whose outcome may go either way enters here only when its load failed. If it came
    // through, it falls to the checks below and must match its counts in full, so a half-damaged
    // mesh does not pass.
    if (outcome == FixtureCase::Fails || (outcome == FixtureCase::CorruptsImporterMemory && !mesh.ok())) {
        ASSERT_FALSE(mesh.ok());
        EXPECT_EQ(mesh.error().number, ErrorNumber::InvalidFileFormat);
        EXPECT_FALSE(mesh.error().description.empty());
        return;
    }
    ASSERT_TRUE(mesh.ok()) << mesh.error().description;
    EXPECT_EQ(mesh->vertices.size(), GetParam().vertexCount);
    EXPECT_EQ(SubsetIndexCounts(*mesh), GetParam().subsetIndexCounts);
    EXPECT_EQ(TextureNames(*mesh), GetParam().textures);
    EXPECT_TRUE(ValidateMeshData(*mesh).ok());
}

// Only sound files: the point of the isolated path is never to parse the others in this process.
TEST_P(MeshFixture, IsolatedLoadHandsOverWhatTheImporterGives) {
    if (GetParam().outcome != FixtureCase::Loads) GTEST_SKIP() << "not parsed in the test process";
    const auto isolated = LoadMeshIsolated(File());
    const auto inProcess = LoadMeshInProcess(File());
    ASSERT_TRUE(isolated.ok()) << isolated.error().description;
    ASSERT_TRUE(inProcess.ok()) << inProcess.error().description;
    test::ExpectSameMesh(*isolated, *inProcess);
}

// The parser answers through ParseMeshThen; it must give what LoadMeshInProcess gives.
TEST_P(MeshFixture, ParseMeshThenGivesWhatTheImporterGives) {
    if (GetParam().outcome != FixtureCase::Loads) GTEST_SKIP() << "not parsed in the test process";
    int calls = 0;
    ParseMeshThen(File(), [&](const Result<MeshData>& parsed) {
        // Counted before the assertions, since a failing ASSERT returns from this lambda alone.
        // The count checked after the call catches a callback that never ran, whose assertions
        // would otherwise be passed over in silence.
        ++calls;
        const auto inProcess = LoadMeshInProcess(File());
        ASSERT_TRUE(parsed.ok()) << parsed.error().description;
        ASSERT_TRUE(inProcess.ok()) << inProcess.error().description;
        test::ExpectSameMesh(*parsed, *inProcess);
    });
    EXPECT_EQ(calls, 1);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique:
// "test.x" becomes "test_x", so two files differing only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Fixtures, MeshFixture, ::testing::ValuesIn(kFixtures), [](const auto& info) {
    std::string name = info.param.file;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

TEST(MeshFixtures, TableCoversEveryMeshFile) {
    SKIP_WITHOUT_MESH_FIXTURES();
    std::set<std::string> listed;
    for (const auto& fixture : kFixtures) listed.insert(fixture.file);
    // Known companions are left out by extension instead of mesh files being picked by theirs, so
    // a file without an extension, such as OV_GetNextToken, still needs a row.
    const std::set<std::string> notMeshes = {".png", ".tga"};
    for (const auto& entry : std::filesystem::directory_iterator(MeshFixturesDir())) {
        const auto name = entry.path().filename().string();
        if (notMeshes.count(entry.path().extension().string()) || name.rfind("LICENSE", 0) == 0) continue;
        EXPECT_TRUE(listed.count(name)) << name << " has no row in the fixture table";
    }
}

void ExpectPosition(const MeshVertex& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6);
    EXPECT_NEAR(v.y, y, 1e-6);
    EXPECT_NEAR(v.z, z, 1e-6);
}

class MeshContent : public ::testing::Test {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_MESH_FIXTURES();
        test::UseBuiltMeshParser();
    }
};

// The file's first face is 0,3,1 (left-handed, clockwise) and must reach the renderer as written.
TEST_F(MeshContent, KeepsTheFilesOwnCoordinatesAndWinding) {
    const auto mesh = LoadMeshIsolated(MeshFixturesDir() / "test.x");
    ASSERT_TRUE(mesh.ok()) << mesh.error().description;
    const auto& v = mesh->vertices;
    const auto& i = mesh->indices;
    // Corners are reached through the index list, so the order of the stored vertices does not
    // matter, only that of the triangle. Swapped second and third corners would fail on x and y, a
    // mirrored z axis on the sign of z.
    ExpectPosition(v[i[0]], -0.820374f, -0.680440f, -0.820374f);
    ExpectPosition(v[i[1]], -0.820374f, 0.960307f, -0.820374f);
    ExpectPosition(v[i[2]], 0.820374f, -0.680440f, -0.820374f);
    EXPECT_NEAR(v[i[0]].nz, -1.0f, 1e-6);
    EXPECT_NEAR(v[i[0]].tu, 0.047652f, 1e-6);
    // A flipped v coordinate would show here: 1 - v would give 1.358017. The negative value also
    // shows that nothing wraps it into 0 to 1.
    EXPECT_NEAR(v[i[0]].tv, -0.358017f, 1e-6);
}

// The cube's outer frame swaps y and z, so the file's first corner (-1, -1, 1) lands at (-1, 1, -1).
TEST_F(MeshContent, AppliesFrameTransforms) {
    const auto mesh = LoadMeshIsolated(MeshFixturesDir() / "test_cube_text.x");
    ASSERT_TRUE(mesh.ok()) << mesh.error().description;
    ExpectPosition(mesh->vertices[mesh->indices[0]], -1, 1, -1);
}

TEST_F(MeshContent, ReadsMaterialColoursAndPower) {
    const auto mesh = LoadMeshIsolated(MeshFixturesDir() / "kwxport_test_cubewithvcolors.x");
    ASSERT_TRUE(mesh.ok()) << mesh.error().description;
    const auto& bottom = mesh->materials[0];
    EXPECT_NEAR(bottom.diffuse.r, 0.588f, 1e-6);
    EXPECT_NEAR(bottom.diffuse.a, 1.0f, 1e-6);
    EXPECT_NEAR(bottom.specular.g, 0.38f, 1e-6);
    // Compared exactly, as 31 and 57 have exact float values; the colours are decimal fractions
    // and get a tolerance.
    EXPECT_EQ(bottom.power, 31.0f);
    EXPECT_EQ(mesh->materials[2].power, 57.0f);
}

} // namespace
} // namespace orvalis::viewer

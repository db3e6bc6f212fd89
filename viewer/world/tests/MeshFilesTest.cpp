/*
 * Runs mesh preparation against real files in a temporary folder, from parsing through welding,
 * bounding box and texture lookup to levels of detail. LoadPreparedMesh goes the whole way from a
 * path, PrepareMesh starts from mesh data already in memory, and MeshFiles keeps the outcome for
 * each path. The fixture must set the parser path and write the files before a test loads
 * anything.
 */
#include "viewer/world/MeshFiles.h"

#include <fstream>

#include <gtest/gtest.h>

#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/meshimport/MeshParserPath.h"
#include "viewer/world/tests/CubeMesh.h"

namespace orvalis::viewer {
namespace {

class MeshFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The parser path is set outside any object, so it outlives the fixture unless TearDown
        // clears it.
        SetMeshParserPath(ORVALIS_MESHPARSE_PATH);
        // An ofstream creates no folders, and Write does not check for failure, so both
        // directories have to exist first.
        std::filesystem::create_directories(folder_.path() / "obj");
        std::filesystem::create_directories(folder_.path() / "tex");
        Write("obj/cube.x", testing::kCubeFile);
        Write("tex/Cube.BMP", "a picture the renderer reads, not this layer");
    }
    void TearDown() override { SetMeshParserPath({}); }
    void Write(const char* name, const std::string& text) {
        // Binary mode keeps line endings as given, and the temporary stream closes at the end of
        // the statement, so the content is on disk before a test reads it.
        std::ofstream(folder_.path() / name, std::ios::binary) << text;
    }
    std::filesystem::path Cube() const { return folder_.path() / "obj" / "cube.x"; }
    std::filesystem::path Textures() const { return folder_.path() / "tex"; }

    testing::TempFolder folder_;
};

TEST_F(MeshFilesTest, PreparesTheFileWeldedWithItsBoxAndItsTextureFound) {
    const auto prepared = LoadPreparedMesh(Cube(), Textures(), false);
    ASSERT_TRUE(prepared) << prepared.error().description;
    EXPECT_EQ(prepared->mesh.vertices.size(), 8u); // the corners of the file, not one per face corner
    // Six faces of two triangles give 12 * 3 = 36 indices, which share the eight welded corners.
    EXPECT_EQ(prepared->mesh.indices.size(), 36u);
    EXPECT_EQ(prepared->boxMin, (Vector3{5, 5, 5}));
    EXPECT_EQ(prepared->boxMax, (Vector3{7, 9, 11}));
    ASSERT_EQ(prepared->textures.size(), 1u);
    EXPECT_EQ(prepared->textures[0].name, "cube.bmp");
    ASSERT_TRUE(prepared->textures[0].file);
    EXPECT_EQ(*prepared->textures[0].file, Textures() / "Cube.BMP"); // found ignoring case
    EXPECT_TRUE(prepared->levels.empty());
}

TEST_F(MeshFilesTest, LevelsOfDetailStartAtTheFullMeshAndShrink) {
    const auto prepared = LoadPreparedMesh(Cube(), Textures(), true);
    ASSERT_TRUE(prepared) << prepared.error().description;
    const auto& levels = prepared->levels;
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels[0].triangles, 12u);
    EXPECT_EQ(levels[0].indices, prepared->mesh.indices);
    for (size_t i = 0; i < levels.size(); ++i) {
        ASSERT_EQ(levels[i].subsets.size(), prepared->mesh.subsets.size());
        // The last subset has to end exactly where the level's index list ends, so no index is
        // left outside the subsets.
        EXPECT_EQ(levels[i].subsets.back().firstIndex + levels[i].subsets.back().indexCount, levels[i].indices.size());
        EXPECT_EQ(levels[i].triangles * 3, levels[i].indices.size());
        if (i > 0) {
            // Each further level must be strictly smaller; one that saved nothing would fail here.
            EXPECT_LT(levels[i].indices.size(), levels[i - 1].indices.size());
        }
    }
}

TEST_F(MeshFilesTest, TextureNameWithAFolderPartKeepsTheBadNameErrorForItsMaterial) {
    MeshData mesh;
    mesh.vertices = {{0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 1, 0, 0, 1}};
    mesh.indices = {0, 1, 2, 0, 2, 1};
    // Each pair is a first index and a count. The third subset is empty, matching the material
    // that names no texture.
    mesh.subsets = {{0, 3}, {3, 3}, {6, 0}};
    mesh.materials.resize(3);
    mesh.materials[0].textureFile = "../Log.txt";
    mesh.materials[1].textureFile = "cube.bmp";
    const PreparedMesh prepared = PrepareMesh(mesh, Textures(), false);
    ASSERT_EQ(prepared.textures.size(), 3u);
    // The bad name is held as an error in its own texture entry, so preparation still succeeds and
    // the second material's picture is found.
    ASSERT_FALSE(prepared.textures[0].file);
    EXPECT_EQ(prepared.textures[0].file.error().number, ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(prepared.textures[0].file.error().description, "Bad file name or number");
    ASSERT_TRUE(prepared.textures[1].file);
    EXPECT_EQ(*prepared.textures[1].file, Textures() / "Cube.BMP");
    EXPECT_TRUE(prepared.textures[2].name.empty()); // no texture: nothing to look for
}

TEST_F(MeshFilesTest, EachFileIsPreparedOnceAndAFailureIsKept) {
    // The text promises eight vertices and breaks off inside the first, so parsing has to fail.
    Write("obj/broken.x", "xof 0303txt 0032\nMesh Box {\n 8;\n 1.0;");
    MeshFiles files(Textures(), false);
    const auto broken = folder_.path() / "obj" / "broken.x";
    EXPECT_FALSE(files.Tried(Cube()));
    const auto first = files.Get(Cube());
    const auto second = files.Get(Cube());
    ASSERT_TRUE(first && second);
    // Equal addresses show that both calls hand out one shared mesh, not two equal copies.
    EXPECT_EQ(first->get(), second->get());
    EXPECT_TRUE(files.Tried(Cube()));

    const auto failed = files.Get(broken);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(files.Tried(broken));
    // The path now holds a valid cube, so a second parse would succeed; getting the same error
    // back proves the stored failure was used.
    std::filesystem::copy_file(Cube(), broken, std::filesystem::copy_options::overwrite_existing);
    const auto again = files.Get(broken); // not parsed again within one load
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().number, failed.error().number);
    EXPECT_EQ(again.error().description, failed.error().description);
}

} // namespace
} // namespace orvalis::viewer

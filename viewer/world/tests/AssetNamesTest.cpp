/*
 * Checks how mesh and sky texture names are turned into paths below a root folder. Names with a
 * folder part, as well as empty and dot names, must be refused by both resolvers with the same
 * error; bare names must land in obj or tex.
 */
#include "viewer/world/AssetNames.h"

#include <fstream>

#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"
#include "viewer/runtime/tests/TempFolder.h"

namespace orvalis::viewer {
namespace {

class AssetNamesTest : public ::testing::TestWithParam<const char*> {
  protected:
    ::orvalis::viewer::testing::TempFolder folder;
};

TEST_P(AssetNamesTest, NamesWithAFolderPartFailWithTheBadNameError) {
    // Both resolvers get the same name, so neither can be more lenient than the other.
    for (const auto& result :
         {ResolveMeshPath(folder.path(), GetParam()), ResolveSkyTexturePath(folder.path(), GetParam())}) {
        ASSERT_FALSE(result.ok()) << GetParam();
        EXPECT_EQ(result.error().number, ErrorNumber::BadFileNameOrNumber);
        EXPECT_EQ(result.error().description, "Bad file name or number");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AssetNamesTest,
                         ::testing::Values("..", "../tree.x", "..\\..\\Log.txt", "sub/tree.x", "/etc/passwd",
                                           "C:\\Windows\\win.ini", "", "."),
                         [](const auto& info) { return ::orvalis::testing::NameFrom(info.param); });

TEST(AssetNamesLookupTest, BareNamesResolveInsideObjAndTex) {
    ::orvalis::viewer::testing::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "obj");
    std::ofstream(folder.path() / "obj" / "Tree.X") << "x";
    std::string padded = "tree.x";
    // Fills the six letters up with 122 blanks to a fixed length of 128.
    padded.resize(128, ' ');
    const auto mesh = ResolveMeshPath(folder.path(), padded);
    ASSERT_TRUE(mesh.ok());
    EXPECT_EQ(*mesh, folder.path() / "obj" / "Tree.X"); // found ignoring case, blanks dropped
    // No tex folder was created, so success here shows that this resolver does not require the
    // file to exist.
    const auto sky = ResolveSkyTexturePath(folder.path(), "sky1.bmp");
    ASSERT_TRUE(sky.ok());
    EXPECT_EQ(*sky, folder.path() / "tex" / "sky1.bmp"); // missing files fail later, in the load
}

TEST(AssetNamesLookupTest, TrimsOnlyTheFillingBlanks) {
    // The blank inside the name must stay; only those at the end go.
    EXPECT_EQ(TrimmedMeshFileName("my tree.x    "), "my tree.x");
    EXPECT_EQ(TrimmedMeshFileName("    "), "");
}

} // namespace
} // namespace orvalis::viewer

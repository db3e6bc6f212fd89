/*
 * Loads small mesh files into an engine on an offscreen device and checks the objects, draw
 * decisions and log lines that come out. The set-up writes a cube mesh and its texture into a
 * temporary program folder; PlaceObjects then hands the engine a world whose records name meshes,
 * and LoadWorldObjects or InstallWorld turns those records into objects. Failures are read back
 * from the log, where the last lines tell what was refused and why. Further tests use CObject,
 * MeshAsset and MeshLibrary directly, with the engine lending its device.
 */
#include <algorithm>
#include <fstream>

#include "EngineTestSupport.h"
#include "shared/testing/HostilePictures.h"
#include "shared/testing/ResourceLimits.h"
#include "viewer/render/CObject.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/MeshLibrary.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/meshimport/MeshParserPath.h"
#include "viewer/world/tests/CubeMesh.h"

namespace orvalis::viewer {
namespace {

class WorldObjectsTest : public testing::EngineFixture {
  protected:
    // The base set-up comes first because it makes the engine and the texture folder that the
    // lines below write into. The device is brought up last, and as the fixture has no loading
    // sequence, no world is there until a test places one.
    void SetUp() override {
        EngineFixture::SetUp();
        SetMeshParserPath(std::filesystem::path(ORVALIS_DIST_DIR) / kMeshParserName);
        std::filesystem::create_directories(folder_.path() / "obj");
        Write("obj/cube.x", testing::kCubeFile);
        QImage texture(2, 2, QImage::Format_RGB888);
        texture.fill(Qt::white);
        ASSERT_TRUE(texture.save(QString::fromStdString((folder_.path() / "tex" / "cube.bmp").string()), "BMP"));
        ASSERT_TRUE(engine_->InitialiseGraphicsEngine());
    }
    void Write(const char* name, const std::string& text) {
        std::ofstream(folder_.path() / name, std::ios::binary) << text;
    }
    // Builds a world that holds nothing but object records, all at (20, 1, 30) with one scale. The
    // objects themselves come later, from LoadWorldObjects or InstallWorld.
    void PlaceObjects(std::vector<std::string> meshes, float scale = 2.0f) {
        LoadedWorld world;
        world.WorldObjectCount = static_cast<int32_t>(meshes.size());
        // Records count from 1 and slot 0 stays a default record, so two meshes give three slots
        // and a count of 2. An empty list still leaves slot 0 in place.
        world.WorldObjects.assign(meshes.size() + 1, WorldObjectRecord{});
        for (size_t i = 0; i < meshes.size(); ++i) {
            WorldObjectRecord& r = world.WorldObjects[i + 1];
            r.meshFile = FixedWidthMeshFileName(meshes[i]);
            r.x = 20.0f;
            r.y = 1.0f;
            r.z = 30.0f;
            r.scale = scale;
        }
        engine_->LoadLandscapeFromMemory(std::move(world));
    }
    const CObject* Object(size_t i) const { return engine_->WorldObject(i); }
};

TEST_F(WorldObjectsTest, LoadsTheCubeWithItsMaterialTextureAndBox) {
    PlaceObjects({"cube.x"});
    ASSERT_TRUE(engine_->LoadWorldObjects());
    EXPECT_EQ(engine_->LogLines().back(), "...1 Objects Loaded");
    const auto cube = Object(1);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->VertexCount, 8);
    // The box is in the mesh's own units: neither the object's scale nor its position (20, 1, 30)
    // shows in it.
    EXPECT_EQ(cube->BoundingBoxMin(), (Vector3{5, 5, 5}));
    EXPECT_EQ(cube->BoundingBoxMax(), (Vector3{7, 9, 11}));
    ASSERT_EQ(cube->Materials().size(), 1u);
    const Material& m = cube->Materials()[0];
    EXPECT_EQ(m.diffuse.r, 1.0f);
    EXPECT_EQ(m.ambient.r, m.diffuse.r);
    EXPECT_EQ(m.ambient.g, m.diffuse.g);
    EXPECT_EQ(m.power, 20.0f);
    EXPECT_EQ(cube->TextureFiles()[0], "cube.bmp");
    EXPECT_NE(cube->Textures()[0], nullptr);
    // The record's scale of 2 times 0.045 gives 0.09.
    EXPECT_FLOAT_EQ(cube->GetObjectScale().x, 0.09f);
    EXPECT_EQ(cube->GetObjectPosition(), (Vector3{20, 1, 30}));
    EXPECT_EQ(cube->DrawDepth, 50.0f);
    EXPECT_TRUE(cube->EnableViewCulling);
}

TEST_F(WorldObjectsTest, EmptyListStillReportsZeroObjects) {
    PlaceObjects({});
    ASSERT_TRUE(engine_->LoadWorldObjects());
    EXPECT_EQ(engine_->LogLines().back(), "...0 Objects Loaded");
}

TEST_F(WorldObjectsTest, BrokenMeshIsTwoLinesAndTheLoaderLine) {
    Write("obj/broken.x", "xof 0303txt 0032\nMesh Box {\n 8;\n 1.0;");
    PlaceObjects({"broken.x"});
    EXPECT_FALSE(engine_->LoadWorldObjects());
    // The last three lines go from the particular to the general: the mesh's path, the reason,
    // then the loader that gave up. They are counted from the end because other lines may stand
    // before them.
    const auto log = LogFileLines();
    ASSERT_GE(log.size(), 3u);
    const std::string meshPath = (folder_.path() / "obj" / "broken.x").string();
    EXPECT_EQ(log[log.size() - 3],
              "An Error has occured whilst trying to load the mesh '" + meshPath + "' into Orvalis");
    EXPECT_EQ(log[log.size() - 2].rfind("Err: ", 0), 0u) << log[log.size() - 2];
    EXPECT_EQ(log.back(), "error occured in CGraphics::LoadWorldObjects() - 0, ");
}

// A mesh's texture that claims more than it holds, is cut short or is no file: the mesh's error
// line names the texture and says why, under a memory limit and an alarm.
class HostileMeshTextureTest : public WorldObjectsTest,
                               public ::testing::WithParamInterface<orvalis::testing::HostilePicture> {};

TEST_P(HostileMeshTextureTest, TheMeshFailsWithTheTextureNamed) {
    const auto texture = folder_.path() / "tex" / "cube.bmp";
    // The picture takes the place of the good cube.bmp from the set-up, so the mesh file stays as
    // it was and its texture is what fails.
    ASSERT_TRUE(orvalis::testing::PlaceHostilePicture(GetParam(), texture));
    PlaceObjects({"cube.x"});
    bool loaded = true;
    {
        // The limits last for this block, so loading runs under them while reading the log and
        // comparing strings do not.
        const orvalis::testing::ScopedMemoryLimit limits(1024 * orvalis::testing::kMegabyte, 120);
        loaded = engine_->LoadWorldObjects();
    }
    EXPECT_FALSE(loaded);
    const auto log = LogFileLines();
    ASSERT_GE(log.size(), 3u);
    const std::string& refusal = GetParam().refusal;
    const std::string invalid = DeviceResultText(DeviceResult::InvalidData);
    // The line gives the number, the texture's path, the reason, then the general text for invalid
    // data in brackets. For a picture marked kNotAPicture the general text is also the reason, so
    // it stands in both places.
    EXPECT_EQ(log[log.size() - 2], "Err: " + std::to_string(DeviceResult::InvalidData) + "; " + texture.string() +
                                       ": " + (refusal == orvalis::testing::kNotAPicture ? invalid : refusal) + " (" +
                                       invalid + ")");
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostileMeshTextureTest,
                         ::testing::ValuesIn(orvalis::testing::HostilePictureClasses()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldObjectsTest, UploadFailsOnTheFirstMaterialThatCannotHaveItsTexture) {
    // Material 0's picture is unreadable, material 1's name leaves the texture folder: the upload
    // goes through the materials in order, so the picture's error is the one reported.
    Write("tex/broken.bmp", "not a picture");
    MeshData mesh;
    mesh.vertices = {{0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 1, 0, 0, 1}};
    // One triangle listed twice with opposite winding: indices 0, 1, 2 form the first subset and
    // 0, 2, 1 the second, which starts at index 3. Two subsets bring both materials into play.
    mesh.indices = {0, 1, 2, 0, 2, 1};
    mesh.subsets = {{0, 3}, {3, 3}};
    mesh.materials.resize(2);
    mesh.materials[0].textureFile = "broken.bmp";
    mesh.materials[1].textureFile = "../Log.txt";
    const auto asset = MeshAsset::Upload(*engine_->D3DDevice, PrepareMesh(mesh, folder_.path() / "tex", false));
    ASSERT_FALSE(asset);
    EXPECT_EQ(asset.error().number, DeviceResult::InvalidData);
    EXPECT_EQ(asset.error().description.rfind((folder_.path() / "tex" / "broken.bmp").string() + ": ", 0), 0u)
        << asset.error().description;

    // With material 0 readable the upload gets as far as material 1, and the error changes from
    // the picture's to the one for a bad name. Its description is the bare text, without a path in
    // front.
    mesh.materials[0].textureFile = "cube.bmp";
    const auto named = MeshAsset::Upload(*engine_->D3DDevice, PrepareMesh(mesh, folder_.path() / "tex", false));
    ASSERT_FALSE(named);
    EXPECT_EQ(named.error().number, ErrorNumber::BadFileNameOrNumber);
    EXPECT_EQ(named.error().description, "Bad file name or number");
}

TEST_F(WorldObjectsTest, NamesThatLeaveTheObjectFolderAreRefused) {
    // The name climbs out of obj into tex. The loader's line carries the error's number and text
    // here, where the broken mesh left 0 and no text.
    PlaceObjects({"../tex/cube.x"});
    EXPECT_FALSE(engine_->LoadWorldObjects());
    EXPECT_EQ(LogFileLines().back(), "error occured in CGraphics::LoadWorldObjects() - " +
                                         std::to_string(ErrorNumber::BadFileNameOrNumber) +
                                         ", Bad file name or number");
}

// One object placed against an eye at (200, 0, 200) that looks along +x, with the draw depth to
// judge it by.
struct VisibilityCase {
    const char* name;
    Vector3 position;
    float drawDepth;
    bool drawn;
};

class ObjectVisibilityTest : public WorldObjectsTest, public ::testing::WithParamInterface<VisibilityCase> {};

// Distance from the eye decides together with direction. An object 100 ahead is drawn at depth 150
// but not at 50; one 10 behind is drawn although it is outside the cone; one 100 behind is not,
// although it lies within its depth of 150.
TEST_P(ObjectVisibilityTest, RenderMeshDrawsOnlyWhatPassesTheConeOrIsNear) {
    const VisibilityCase c = GetParam();
    CObject object(state_.Maths, state_.Debug);
    ASSERT_TRUE(object.LoadMesh(*engine_->D3DDevice, folder_.path() / "obj" / "cube.x", folder_.path() / "tex", false));
    object.SetObjectScale(0.045f, 0.045f, 0.045f);
    object.SetObjectPosition(c.position.x, c.position.y, c.position.z);
    object.DrawDepth = c.drawDepth;
    object.EnableViewCulling = true;
    object.SetCameraConfig({200, 0, 200}, 0); // heading 0 looks along +x
    // Ending the frame here lets the counters start afresh, so the count below is this object's
    // alone: one call for its one material, or none.
    engine_->D3DDevice->Present();
    EXPECT_EQ(object.RenderMesh(*engine_->D3DDevice), c.drawn);
    EXPECT_EQ(engine_->D3DDevice->CurrentFrameStats().drawCalls, c.drawn ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cone, ObjectVisibilityTest,
                         ::testing::Values(VisibilityCase{"AheadBeyondDepth", {300, 0, 200}, 50, false},
                                           VisibilityCase{"AheadWithinDepth", {300, 0, 200}, 150, true},
                                           VisibilityCase{"BehindButNear", {190, 0, 200}, 50, true},
                                           VisibilityCase{"FarBehind", {100, 0, 200}, 150, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldObjectsTest, ProgressiveMeshStartsAtFullDetailAndUnloads) {
    CObject object(state_.Maths, state_.Debug);
    ASSERT_TRUE(object.LoadMesh(*engine_->D3DDevice, folder_.path() / "obj" / "cube.x", folder_.path() / "tex", true));
    ASSERT_TRUE(object.IsProgressive());
    ASSERT_NE(object.Progressive(), nullptr);
    // Level 0 is the full cube: six faces of two triangles make 12.
    EXPECT_EQ(object.Progressive()->TriangleCount(0), 12u);
    EXPECT_EQ(object.Level(), 0u);
    EXPECT_TRUE(object.RenderMesh(*engine_->D3DDevice));
    // A mesh can be unloaded once; the second call returns false because nothing is left, and so
    // does drawing without a mesh.
    EXPECT_TRUE(object.UnloadMesh());
    EXPECT_FALSE(object.UnloadMesh());
    EXPECT_FALSE(object.RenderMesh(*engine_->D3DDevice));
}

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
namespace {

TEST_F(WorldObjectsTest, MeshLibraryLoadsEachFileOnceAndKeepsAFailure) {
    Write("obj/broken.x", "xof 0303txt 0032\nMesh Box {\n 8;\n 1.0;");
    MeshLibrary meshes(folder_.path() / "tex", false);
    RenderDevice& device = *engine_->D3DDevice;
    const auto cube = folder_.path() / "obj" / "cube.x", broken = folder_.path() / "obj" / "broken.x";
    EXPECT_FALSE(meshes.Tried(cube));
    auto first = meshes.Get(device, cube);
    auto second = meshes.Get(device, cube);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->get(), second->get());
    EXPECT_EQ((*first)->VertexCount(), 8);

    auto failed = meshes.Get(device, broken);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(meshes.Tried(broken));
    // A good mesh now stands under the broken name. Were the library to read the file again, this
    // Get would succeed; the same number and description show that the first failure was kept.
    std::filesystem::copy_file(cube, broken, std::filesystem::copy_options::overwrite_existing);
    auto again = meshes.Get(device, broken); // not parsed again within one library
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().number, failed.error().number);
    EXPECT_EQ(again.error().description, failed.error().description);
}

// A world installed in one piece (as the editor's 3D view does) makes the objects it can, sharing
// a file's mesh, and leaves out those whose mesh is missing, logging a missing file once.
TEST_F(WorldObjectsTest, AnInstalledWorldLeavesOutObjectsWithoutAMeshAndKeepsThoseItHas) {
    // Records 1 and 4 name a good mesh, 2 and 3 name one missing file, and 5 leaves the object
    // folder. The objects checked below come from the installation, not from this call.
    PlaceObjects({"cube.x", "missing.x", "missing.x", "cube.x", "../Log.txt"});
    WorldInstallation installation;
    installation.assetFolder = folder_.path();
    // The records go over with slot 0 included, so indexes stay the same. The count is not set in
    // the installation, yet the engine must report 5.
    installation.world.WorldObjects = engine_->World().WorldObjects;
    engine_->InstallWorld(std::move(installation));
    ASSERT_EQ(engine_->World().WorldObjectCount, 5);
    ASSERT_NE(Object(1), nullptr);
    ASSERT_NE(Object(4), nullptr);
    EXPECT_EQ(Object(1)->Mesh(), Object(4)->Mesh());
    EXPECT_EQ(Object(1)->DrawDepth, 50.0f);
    EXPECT_TRUE(Object(1)->EnableViewCulling);
    EXPECT_EQ(Object(4)->GetObjectPosition(), (Vector3{20, 1, 30}));
    EXPECT_EQ(Object(2), nullptr);
    EXPECT_EQ(Object(3), nullptr);
    EXPECT_EQ(Object(5), nullptr);
    const auto log = LogFileLines();
    const std::string missing = "An Error has occured whilst trying to load the mesh '" +
                                (folder_.path() / "obj" / "missing.x").string() + "' into Orvalis";
    EXPECT_EQ(std::count(log.begin(), log.end(), missing), 1);

    // The next world keeps the object of a record that stayed as it was; a moved one is made
    // again and shares the mesh already shown.
    const CObject* kept = Object(1);
    std::vector<WorldObjectRecord> next = engine_->World().WorldObjects;
    // Record 4 moves from x 20 to 25 while record 1 keeps its values, which is what lets its
    // object live on.
    next[4].x = 25.0f;
    WorldInstallation again;
    again.assetFolder = folder_.path();
    again.world.WorldObjects = std::move(next);
    engine_->InstallWorld(std::move(again));
    EXPECT_EQ(Object(1), kept);
    ASSERT_NE(Object(4), nullptr);
    EXPECT_NE(Object(4), kept);
    EXPECT_EQ(Object(4)->GetObjectPosition(), (Vector3{25, 1, 30}));
    EXPECT_EQ(Object(4)->Mesh(), kept->Mesh());
}

// Tiles left empty keep the texture they have; the sky is all four textures or none.
TEST_F(WorldObjectsTest, AnInstalledWorldReplacesOnlyTheTilesItGivesAndTheSkyWhole) {
    QImage plain(8, 8, QImage::Format_ARGB32);
    plain.fill(Qt::darkGreen);
    WorldInstallation first;
    for (auto& tile : first.tiles) tile = TextureImage{plain};
    for (auto& side : first.sky) side = TextureImage{plain};
    engine_->InstallWorld(std::move(first));
    // Taken before the second installation, this copy tells a kept texture from a new one by
    // address.
    const auto tiles = engine_->LandscapeTextures();
    for (const auto& column : tiles)
        for (const TexturePtr& tile : column) ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(engine_->Options().OPT_EnableSkyBox);
    EXPECT_NE(engine_->SkyTextures()[3], nullptr);

    WorldInstallation second;
    // Tiles are stored column by column: 5 × 16 + 7 = 87 is column 5, row 7.
    second.tiles[5 * 16 + 7] = TextureImage{plain};
    second.sky[0] = TextureImage{plain};
    second.sky[1] = TextureImage{plain};
    second.sky[2] = TextureImage{QImage()}; // no picture: no texture
    second.sky[3] = TextureImage{plain};
    engine_->InstallWorld(std::move(second));
    for (size_t column = 0; column < 16; ++column)
        for (size_t row = 0; row < 16; ++row) {
            const bool replaced = column == 5 && row == 7;
            EXPECT_EQ(engine_->LandscapeTextures()[column][row] == tiles[column][row], !replaced)
                << column << ", " << row;
        }
    // One side without a picture takes the other three with it and turns the option off, so the
    // sky of the first installation does not stay either.
    EXPECT_FALSE(engine_->Options().OPT_EnableSkyBox);
    for (const TexturePtr& side : engine_->SkyTextures()) EXPECT_EQ(side, nullptr);
}

} // namespace
} // namespace orvalis::viewer

// The landscape as binary glTF: valid for the Khronos validator, read back by Assimp with the
// heights ÷ 10, the water at its level, each mesh file once and every object a node on it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "TempFolder.h"
#include "editor/batch/MeshExport.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/texture/TileFiles.h"
#include "viewer/world/meshimport/MeshParserPath.h"

namespace orvalis::editor {
namespace {

using testing::TempFolder;

// A program folder with the bundled meshes and their textures, the mesh parser beside the build's.
class MeshExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::filesystem::path dist(ORVALIS_DIST_DIR);
        // The parser path is set for the whole process, not for this fixture, so TearDown clears
        // it again for whatever test runs next.
        viewer::SetMeshParserPath(dist / viewer::kMeshParserName);
        std::filesystem::create_directories(folder_ / "obj");
        std::filesystem::create_directories(folder_ / "tex");
        for (const char* mesh : {"tree.x", "rock.x"})
            std::filesystem::copy_file(dist / "obj" / mesh, folder_ / "obj" / mesh);
        // Subfolders are passed over because copy_file copies single files. A tile folder
        // therefore exists in the test only when WriteTiles makes it.
        for (const auto& entry : std::filesystem::directory_iterator(dist / "tex"))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), folder_ / "tex" / entry.path().filename());
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x)
                WriteHeight(doc_, x, y, static_cast<float>(127.5 + 127.5 * std::sin(x * 0.02) * std::cos(y * 0.03)));
        // Water level 30 covers ground up to height 60, twice the level, which the export puts at
        // 60 / 10 = 6.
        WriteSettings(doc_, [&](WorldSettings& s) { s.WaterLevel = 30.0f; });
        // Two objects share tree.x so that the reuse of one mesh can be seen, and the rock stands
        // between grid points so that its ground height has to be interpolated.
        for (auto [x, y, mesh] :
             {std::tuple{100.0f, 120.0f, "tree.x"}, {300.5f, 200.25f, "rock.x"}, {250.0f, 400.0f, "tree.x"}}) {
            // Objects are numbered from 1, so these become 1, 2 and 3; later tests rely on the
            // rock being number 2.
            const int32_t n = doc_.AddObject();
            WriteObject(doc_, n, [&](ObjectEntry& o) { o.x = x; });
            WriteObject(doc_, n, [&](ObjectEntry& o) { o.y = y; });
            WriteObject(doc_, n, [&](ObjectEntry& o) { o.meshFile = mesh; });
        }
    }
    void TearDown() override { viewer::SetMeshParserPath({}); }

    // All 256 tiles of tex/NAME, one plain colour each.
    void WriteTiles(const std::string& name) {
        const auto folder = folder_ / "tex" / name;
        std::filesystem::create_directories(folder);
        auto texels = std::make_unique<TexelImage>();
        // The integer division comes first, so a whole tile gets one colour: column 3 has green 48
        // and row 15 has red 240, which still fits a byte.
        for (int j = 0; j < kBufferSide; ++j)
            for (int i = 0; i < kBufferSide; ++i)
                texels->at(i,
                           j) = {.blue = 40, .green = uint8_t(i / kTileSide * 16), .red = uint8_t(j / kTileSide * 16)};
        // A fatal assertion leaves this helper but not the test that called it; the test is marked
        // as failed and goes on.
        for (int x = 0; x < kTilesPerSide; ++x)
            for (int y = 0; y < kTilesPerSide; ++y)
                ASSERT_TRUE(SaveTextureTile(*texels, x, y, folder / TileFileName(x, y)));
    }

    // Returns the GLB bytes, or an empty string after recording the failure. It uses EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    std::string Encode(const std::string& textures) {
        NullEditorHost host;
        auto bytes = EncodeLandscapeGlb(doc_, {folder_.path(), textures}, host);
        EXPECT_TRUE(bytes.ok()) << bytes.error().description;
        return bytes ? *bytes : std::string();
    }

    TempFolder folder_;
    LandscapeDocument doc_;
};

// A GLB starts with a 12-byte header, then the first chunk's length at 12, its type at 16 and its
// data at 20; the format requires that chunk to be the JSON. The length is read in host order, so
// this expects a little-endian machine, and the caller must pass a complete GLB.
QJsonObject JsonChunk(const std::string& glb) {
    uint32_t length = 0;
    std::memcpy(&length, glb.data() + 12, 4);
    return QJsonDocument::fromJson(QByteArray(glb.data() + 20, length)).object();
}

// The media type of the picture the terrain's material shows.
std::string TerrainImageType(const QJsonObject& gltf) {
    for (const auto& material : gltf["materials"].toArray()) {
        // The objects' meshes bring materials of their own, so the terrain's is found by name and
        // not by position.
        if (material.toObject()["name"].toString() != "terrain") continue;
        const int texture =
            material.toObject()["pbrMetallicRoughness"].toObject()["baseColorTexture"].toObject()["index"].toInt();
        // A glTF texture index is not an image index: the texture names its image through
        // "source".
        const int image = gltf["textures"].toArray()[texture].toObject()["source"].toInt();
        return gltf["images"].toArray()[image].toObject()["mimeType"].toString().toStdString();
    }
    // This text can equal no media type, so the caller's comparison fails and prints the cause.
    return "no terrain material";
}

// With tiles false the folder is never written, though the export still asks for it by name; the
// terrain then gets preview colours.
struct TextureCase {
    const char* name;
    bool tiles;
    const char* mimeType;
};

class MeshExportTextureTest : public MeshExportTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(MeshExportTextureTest, KhronosValidatorFindsNoError) {
    // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing, which is what
    // this looks for.
    if (std::string(NODE_EXE).find("NOTFOUND") != std::string::npos) GTEST_SKIP() << "node is not installed";
    if (GetParam().tiles) WriteTiles("hills");
    const auto file = folder_ / "hills.glb";
    NullEditorHost host;
    auto exported = ExportMesh(doc_, file, {folder_.path(), "hills"}, host);
    ASSERT_TRUE(exported.ok()) << exported.error().description;
    const auto report = folder_ / "report.txt";
    // The quotes keep paths with spaces in one piece, and 2>&1 puts error output into the report,
    // so a script that fails to start also explains itself in the failure message.
    const std::string command = std::string("'") + NODE_EXE + "' '" + GLTF_VALIDATE_SCRIPT + "' '" +
                                GLTF_VALIDATOR_DIR + "' '" + file.string() + "' > '" + report.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(report);
    std::stringstream said;
    said << in.rdbuf();
    EXPECT_EQ(status, 0) << said.str();
    // The text is checked as well as the exit status, so that a warning fails the test too.
    EXPECT_NE(said.str().find("errors 0 warnings 0"), std::string::npos) << said.str();

    std::ifstream glbFile(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(glbFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(TerrainImageType(JsonChunk(bytes)), GetParam().mimeType);
}

INSTANTIATE_TEST_SUITE_P(Textures, MeshExportTextureTest,
                         ::testing::Values(TextureCase{"TextureMapTiles", true, "image/jpeg"},
                                           TextureCase{"PreviewColours", false, "image/png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshExportTest, AssimpReadsTheHeightsTheWaterAndTheObjectsBack) {
    doc_.NormaliseHeights(); // as a redraw leaves it: the export's own normalisation keeps it
    const std::string glb = Encode("none");
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(glb.data(), glb.size(), 0, "glb");
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    // terrain, water, tree.x and rock.x: each mesh file converted once.
    std::map<std::string, const aiMesh*> meshes;
    // Keyed by name, so meshes of the same name would collapse into one entry; the count of
    // converted files is therefore taken from the JSON at the end.
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) meshes[scene->mMeshes[i]->mName.C_Str()] = scene->mMeshes[i];
    ASSERT_TRUE(meshes.count("terrain") && meshes.count("water")) << scene->mNumMeshes;
    const aiMesh* terrain = meshes["terrain"];
    ASSERT_EQ(terrain->mNumVertices, unsigned(kCells));
    ASSERT_TRUE(terrain->HasNormals());
    ASSERT_TRUE(terrain->HasTextureCoords(0));
    for (unsigned v = 0; v < terrain->mNumVertices; ++v) {
        const aiVector3D p = terrain->mVertices[v];
        // glTF has y up: the document's x stays x, its y becomes z and the height becomes y.
        // Casting to int and comparing back proves that a vertex sits exactly on a grid point
        // before the point is used to look up a height.
        const int x = int(p.x), y = int(p.z);
        ASSERT_EQ(p.x, float(x));
        ASSERT_EQ(p.z, float(y));
        ASSERT_FLOAT_EQ(p.y, doc_.height(x, y) / 10.0f) << x << "," << y;
        ASSERT_NEAR(terrain->mNormals[v].Length(), 1.0f, 1e-5f);
        ASSERT_GT(terrain->mNormals[v].y, 0.0f);
    }
    // The water surface is flat: 30 * 2 / 10 = 6 at each vertex.
    for (unsigned v = 0; v < meshes["water"]->mNumVertices; ++v) EXPECT_EQ(meshes["water"]->mVertices[v].y, 6.0f);

    // Every object is a node on the one mesh of its file, at its place and the viewer's size.
    const aiNode* objects = scene->mRootNode->FindNode("objects");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->mNumChildren, 3u);
    std::vector<unsigned> shown; // Assimp splits a mesh of several materials into one per material

    for (unsigned c = 0; c < objects->mNumChildren; ++c) {
        const aiNode* node = objects->mChildren[c];
        ASSERT_GE(node->mNumMeshes, 1u);
        // The first mesh index is enough to identify the file, since nodes that share a glTF mesh
        // get the same list of split meshes.
        shown.push_back(node->mMeshes[0]);
        aiVector3D scale, position;
        aiQuaternion rotation;
        node->mTransformation.Decompose(scale, rotation, position);
        // Slot 0 of Objects() holds no object, so child 0 belongs to object 1. This also requires
        // the export to keep the objects in order.
        const ObjectEntry& o = doc_.Objects()[c + 1];
        EXPECT_FLOAT_EQ(position.x, o.x);
        EXPECT_FLOAT_EQ(position.z, o.y);
        // The height comes from the ground under the object and is divided by 10 like the terrain,
        // so that the object stands on it.
        EXPECT_NEAR(position.y, doc_.GroundHeight(o.x, o.y) / 10.0f, 1e-4f);
        EXPECT_FLOAT_EQ(scale.x, 0.045f);
    }
    // Children 0 and 2 are the trees and child 1 is the rock.
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_NE(shown[0], shown[1]);
    // Only the start is compared, which leaves room for a suffix on the parts of a split mesh.
    EXPECT_TRUE(std::string(scene->mMeshes[shown[0]]->mName.C_Str()).starts_with("tree.x"));
    EXPECT_TRUE(std::string(scene->mMeshes[shown[1]]->mName.C_Str()).starts_with("rock.x"));
    // Counted in the JSON, before Assimp splits anything: terrain, water, tree.x and rock.x make
    // 4, although there are three objects.
    EXPECT_EQ(JsonChunk(glb)["meshes"].toArray().size(), 4);
}

TEST_F(MeshExportTest, LeavesTheDocumentAsItWas) {
    WriteHeight(doc_, 5, 5, 600.0f); // not normalised: the export normalises a copy
    (void)Encode("none");
    EXPECT_EQ(doc_.height(5, 5), 600.0f);
    // Cell (0, 0) holds 127.5, inside the normal range. It would still be rescaled if normalising
    // for the 600 reached the document itself.
    EXPECT_EQ(doc_.height(0, 0), static_cast<float>(127.5 + 127.5 * std::sin(0.0) * std::cos(0.0)));
}

TEST_F(MeshExportTest, ATileFolderMissingOneTileIsRefusedNamingIt) {
    WriteTiles("hills");
    // The folder exists, so one missing tile is an error and not a reason to fall back to preview
    // colours.
    std::filesystem::remove(folder_ / "tex" / "hills" / TileFileName(3, 7));
    NullEditorHost host;
    auto bytes = EncodeLandscapeGlb(doc_, {folder_.path(), "hills"}, host);
    ASSERT_FALSE(bytes.ok());
    EXPECT_NE(bytes.error().description.find("texturemap03-07.bmp"), std::string::npos) << bytes.error().description;
}

TEST_F(MeshExportTest, AMissingMeshFileIsRefusedNamingIt) {
    // Object 2 was the rock; both trees keep a valid mesh, so the message has to name the one that
    // failed.
    WriteObject(doc_, 2, [&](ObjectEntry& o) { o.meshFile = "gone.x"; });
    NullEditorHost host;
    auto bytes = EncodeLandscapeGlb(doc_, {folder_.path(), "none"}, host);
    ASSERT_FALSE(bytes.ok());
    EXPECT_TRUE(bytes.error().description.starts_with("Cannot export the object mesh gone.x: "))
        << bytes.error().description;
}

} // namespace
} // namespace orvalis::editor

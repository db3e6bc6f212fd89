/*
 * Assembles the landscape into one binary glTF, either as a string or as a file. BuildLandscapeGlb
 * does the shared work: it normalises the heights, adds the world objects, then builds terrain and
 * water on the calling thread while a second thread prepares the texture. Only the calling thread
 * touches the GlbWriter; the texture thread hands its picture back through a future.
 * EncodeLandscapeGlb and ExportMesh differ just in how they take the finished bytes out of the
 * writer.
 */
#include "editor/batch/MeshExport.h"

#include <future>
#include <memory>

#include "editor/batch/GlbWriter.h"
#include "editor/batch/LandscapeMesh.h"
#include "editor/batch/LandscapeTexture.h"
#include "editor/batch/WorldObjectMeshes.h"
#include "shared/AtomicFile.h"
#include "shared/FileKind.h"
#include "shared/OneLineText.h"

namespace orvalis::editor {

namespace {
constexpr float kWaterScale = 5.0f; // the viewer's water height is the stored level ÷ 5

// A view, not a copy: the vector must stay alive and unchanged while the span is in use.
template <class T> std::span<const char> Bytes(const std::vector<T>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

// One primitive's attributes and indices; returns the primitive's JSON.
QJsonObject AddPrimitive(GlbWriter& glb, const MeshArrays& mesh, int material) {
    const int count = mesh.vertexCount();
    // glTF requires min and max on the POSITION accessor, so this is the one accessor given the
    // mesh's bounds.
    const int positions = glb.addFloatAccessor(glb.addBufferView(Bytes(mesh.positions), GlbWriter::Target::Vertices),
                                               count, "VEC3", mesh.min, mesh.max);
    const int normals =
        glb.addFloatAccessor(glb.addBufferView(Bytes(mesh.normals), GlbWriter::Target::Vertices), count, "VEC3");
    QJsonObject attributes{{"POSITION", positions}, {"NORMAL", normals}};
    // The water has no texture coordinates; leaving the attribute out avoids an empty accessor,
    // which glTF does not allow.
    if (!mesh.uvs.empty())
        attributes["TEXCOORD_0"] =
            glb.addFloatAccessor(glb.addBufferView(Bytes(mesh.uvs), GlbWriter::Target::Vertices), count, "VEC2");
    const int indices = glb.addIndexAccessor(glb.addBufferView(Bytes(mesh.indices), GlbWriter::Target::Indices),
                                             static_cast<int>(mesh.indices.size()));
    return QJsonObject{{"attributes", attributes}, {"indices", indices}, {"material", material}};
}

// Both factors default to 1 in glTF, so without the explicit 0 the surfaces would be rendered as
// bare metal.
QJsonObject Matte(QJsonObject pbr) {
    pbr["metallicFactor"] = 0.0;
    pbr["roughnessFactor"] = 1.0;
    return pbr;
}

QJsonObject TerrainMaterial(GlbWriter& glb, const EncodedPicture& picture) {
    const int texture = glb.addTexture(picture.bytes, picture.mimeType);
    return QJsonObject{
        {"name", "terrain"},
        {"pbrMetallicRoughness", Matte(QJsonObject{{"baseColorTexture", QJsonObject{{"index", texture}}}})}};
}

// The stored channels are divided by 255, so 51 becomes 0.2. The alpha takes effect only through
// the BLEND mode, as glTF's default mode ignores it, and doubleSided keeps the surface visible
// from below.
int WaterMaterial(GlbWriter& glb, const WorldSettings& settings) {
    const QJsonArray colour{settings.waterRed / 255.0, settings.waterGreen / 255.0, settings.waterBlue / 255.0,
                            settings.waterAlpha / 255.0};
    return glb.addMaterial(QJsonObject{{"name", "water"},
                                       {"alphaMode", "BLEND"},
                                       {"doubleSided", true},
                                       {"pbrMetallicRoughness", Matte(QJsonObject{{"baseColorFactor", colour}})}});
}

// The writer together with the indices of the scene's top nodes, which its output calls need.
struct LandscapeGlb {
    std::unique_ptr<GlbWriter> glb;
    std::vector<int> roots;
};

// The terrain's eight floats a vertex and its indices, and room for the picture and the rest.
constexpr size_t kTerrainBytes = size_t(kCells) * 8 * sizeof(float) + size_t(kGrid - 1) * (kGrid - 1) * 6 * 4;
// 8 MiB on top of the terrain's 250,000 × 32 + 249,001 × 24 = 13,976,024 bytes.
constexpr size_t kRoomForTheRest = size_t(8) << 20;

// The picture is read and encoded on a thread of its own while the terrain is built.
Result<LandscapeGlb> BuildLandscapeGlb(const LandscapeDocument& doc, const MeshExportSource& source, EditorHost& host) {
    const std::vector<float> heights = NormalisedHeights(doc);
    // Must agree with the choice MakeLandscapeTexture makes on the other thread, since the
    // terrain's texture coordinates depend on it; both therefore ask HasTextureTiles with the same
    // arguments.
    const bool tiles = HasTextureTiles(source.programFolder, source.textureName);
    // The objects first: their meshes are parsed by helper processes, started while this process
    // runs no other thread.
    auto writer = std::make_unique<GlbWriter>(kTerrainBytes + kRoomForTheRest);
    GlbWriter& glb = *writer;
    auto objects = AddWorldObjects(glb, doc, heights, source.programFolder, host);
    if (!objects) return objects.error();

    // The lambda reads heights, doc and source by reference. A future from std::async waits in its
    // destructor, and this one is declared after heights, so even an early exit cannot free them
    // under the running thread.
    auto encoding = std::async(std::launch::async, [&]() -> Result<EncodedPicture> {
        auto texture =
            MakeLandscapeTexture(source.programFolder, source.textureName, heights, doc.Settings().WaterLevel);
        if (!texture) return texture.error();
        return EncodeLandscapeTexture(*texture);
    });

    const MeshArrays terrain = TerrainMesh(heights, tiles ? kTileTexelsPerStep : 1);
    std::vector<int> roots;
    // The primitive needs a material index now, while the picture may still be encoding, so an
    // empty material holds the place until setMaterial fills it.
    const int terrainMaterial = glb.addMaterial({}); // described once its picture is there
    const int terrainMesh = glb.addMesh(
        QJsonObject{{"name", "terrain"}, {"primitives", QJsonArray{AddPrimitive(glb, terrain, terrainMaterial)}}});
    roots.push_back(glb.addNode(QJsonObject{{"name", "terrain"}, {"mesh", terrainMesh}}));
    host.setProgressWidth(300);
    host.processEvents();

    // Water is divided by 5 and terrain by 10, so a level of 50 stands at 10 units, level with a
    // stored height of 100.
    const MeshArrays water = WaterMesh(doc.Settings().WaterLevel / kWaterScale);
    const int waterMesh = glb.addMesh(QJsonObject{
        {"name", "water"}, {"primitives", QJsonArray{AddPrimitive(glb, water, WaterMaterial(glb, doc.Settings()))}}});
    roots.push_back(glb.addNode(QJsonObject{{"name", "water"}, {"mesh", waterMesh}}));

    // A negative index means there is no object node to list.
    if (*objects >= 0) roots.push_back(*objects);
    // Waits for the texture thread, and would rethrow an exception raised there.
    auto picture = encoding.get();
    if (!picture) return picture.error();
    glb.setMaterial(terrainMaterial, TerrainMaterial(glb, *picture));
    host.setProgressWidth(0);
    return LandscapeGlb{std::move(writer), std::move(roots)};
}
} // namespace

Result<std::string> EncodeLandscapeGlb(const LandscapeDocument& doc, const MeshExportSource& source, EditorHost& host) {
    auto built = BuildLandscapeGlb(doc, source, host);
    if (!built) return built.error();
    return built->glb->bytes(built->roots);
}

Result<void> ExportMesh(const LandscapeDocument& doc, const std::filesystem::path& path, const MeshExportSource& source,
                        EditorHost& host) {
    // Refused before the work, as the write would refuse it after.
    if (auto kind = CheckFileToWrite(path); !kind) return kind;
    auto built = BuildLandscapeGlb(doc, source, host);
    if (!built) return built.error();
    // Written in its three pieces, so the file's bytes are never held twice.
    const std::string head = built->glb->head(built->roots);
    // Refers to the writer's own buffer, so built has to live until the write has returned; the
    // pieces below are views as well.
    const std::string& body = built->glb->body();
    const std::string padding(built->glb->bodyPadding(), '\0');
    const std::string_view pieces[] = {head, body, padding};
    return WriteFileAtomically(path, pieces);
}

} // namespace orvalis::editor

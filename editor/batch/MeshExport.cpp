#include "editor/batch/MeshExport.h"

#include <QSaveFile>

#include "editor/batch/GlbWriter.h"
#include "editor/batch/LandscapeMesh.h"
#include "editor/batch/LandscapeTexture.h"
#include "editor/batch/WorldObjectMeshes.h"
#include "shared/FileKind.h"
#include "shared/OneLineText.h"

namespace orvalis::editor {

namespace {
constexpr float kWaterScale = 5.0f; // the viewer's water height is the stored level ÷ 5

template <class T> std::span<const char> Bytes(const std::vector<T>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

// One primitive's attributes and indices; returns the primitive's JSON.
QJsonObject AddPrimitive(GlbWriter& glb, const MeshArrays& mesh, int material) {
    const int count = mesh.vertexCount();
    const int positions = glb.addFloatAccessor(glb.addBufferView(Bytes(mesh.positions), GlbWriter::Target::Vertices),
                                               count, "VEC3", mesh.min, mesh.max);
    const int normals =
        glb.addFloatAccessor(glb.addBufferView(Bytes(mesh.normals), GlbWriter::Target::Vertices), count, "VEC3");
    QJsonObject attributes{{"POSITION", positions}, {"NORMAL", normals}};
    if (!mesh.uvs.empty())
        attributes["TEXCOORD_0"] =
            glb.addFloatAccessor(glb.addBufferView(Bytes(mesh.uvs), GlbWriter::Target::Vertices), count, "VEC2");
    const int indices = glb.addIndexAccessor(glb.addBufferView(Bytes(mesh.indices), GlbWriter::Target::Indices),
                                             static_cast<int>(mesh.indices.size()));
    return QJsonObject{{"attributes", attributes}, {"indices", indices}, {"material", material}};
}

QJsonObject Matte(QJsonObject pbr) {
    pbr["metallicFactor"] = 0.0;
    pbr["roughnessFactor"] = 1.0;
    return pbr;
}

int TerrainMaterial(GlbWriter& glb, const EncodedPicture& picture) {
    const int texture = glb.addTexture(picture.bytes, picture.mimeType);
    return glb.addMaterial(QJsonObject{
        {"name", "terrain"},
        {"pbrMetallicRoughness", Matte(QJsonObject{{"baseColorTexture", QJsonObject{{"index", texture}}}})}});
}

int WaterMaterial(GlbWriter& glb, const WorldSettings& settings) {
    const QJsonArray colour{settings.waterRed / 255.0, settings.waterGreen / 255.0, settings.waterBlue / 255.0,
                            settings.waterAlpha / 255.0};
    return glb.addMaterial(QJsonObject{{"name", "water"},
                                       {"alphaMode", "BLEND"},
                                       {"doubleSided", true},
                                       {"pbrMetallicRoughness", Matte(QJsonObject{{"baseColorFactor", colour}})}});
}
} // namespace

Result<std::string> EncodeLandscapeGlb(const LandscapeDocument& doc, const MeshExportSource& source, EditorHost& host) {
    const std::vector<float> heights = NormalisedHeights(doc);
    auto texture = MakeLandscapeTexture(source.programFolder, source.textureName, heights, doc.Settings.WaterLevel);
    if (!texture) return texture.error();
    host.setProgressWidth(100);
    host.processEvents();
    auto picture = EncodeLandscapeTexture(*texture);
    if (!picture) return picture.error();
    host.setProgressWidth(300);
    host.processEvents();

    GlbWriter glb;
    std::vector<int> roots;
    const MeshArrays terrain = TerrainMesh(heights, texture->texelsPerStep);
    const int terrainMesh = glb.addMesh(QJsonObject{
        {"name", "terrain"}, {"primitives", QJsonArray{AddPrimitive(glb, terrain, TerrainMaterial(glb, *picture))}}});
    roots.push_back(glb.addNode(QJsonObject{{"name", "terrain"}, {"mesh", terrainMesh}}));

    const MeshArrays water = WaterMesh(doc.Settings.WaterLevel / kWaterScale);
    const int waterMesh = glb.addMesh(QJsonObject{
        {"name", "water"}, {"primitives", QJsonArray{AddPrimitive(glb, water, WaterMaterial(glb, doc.Settings))}}});
    roots.push_back(glb.addNode(QJsonObject{{"name", "water"}, {"mesh", waterMesh}}));

    auto objects = AddWorldObjects(glb, doc, heights, source.programFolder, host);
    if (!objects) return objects.error();
    if (*objects >= 0) roots.push_back(*objects);
    host.setProgressWidth(0);
    return glb.finish(roots);
}

Result<void> ExportMesh(const LandscapeDocument& doc, const std::filesystem::path& path, const MeshExportSource& source,
                        EditorHost& host) {
    if (auto kind = CheckFileToWrite(path); !kind) return kind;
    auto bytes = EncodeLandscapeGlb(doc, source, host);
    if (!bytes) return bytes.error();
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes->data(), static_cast<qint64>(bytes->size())) != static_cast<qint64>(bytes->size()) ||
        !file.commit())
        return MakeError(ErrorNumber::PathFileAccessError,
                         "Cannot write " + OneLineText(path.string()) + ": " + file.errorString().toStdString());
    return {};
}

} // namespace orvalis::editor

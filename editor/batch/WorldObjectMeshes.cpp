/*
 * Adds the placed objects of a landscape to a glTF binary: one node per object under a common
 * parent, with meshes shared between objects that name the same file. AddWorldObjects walks the
 * object entries and asks ObjectMeshes for each mesh, which loads and converts it on first use
 * along with its materials and textures. The caches live for one call. An unusable mesh ends the
 * work with an error, while an unusable texture only leaves the plain colour.
 */
#include "editor/batch/WorldObjectMeshes.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <map>

#include "shared/FileLookup.h"
#include "shared/FileName.h"
#include "shared/Geometry.h"
#include "shared/OneLineText.h"
#include "shared/pictures/PictureDecoding.h"
#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::editor {

namespace {
constexpr float kObjectScale = 0.045f; // the viewer draws a mesh at its record's scale × 0.045
constexpr float kHeightScale = 10.0f;

// A view into the vector, not a copy, so the vector must outlive its use.
template <class T> std::span<const char> Bytes(const std::vector<T>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

// The ground under (x, y) on the normalised heights, found as the save finds it.
float GroundHeight(const std::vector<float>& heights, float x, float y) {
    auto square = [](float v) {
        // Position 123.4 falls in square 123 with 0.4 left over. The last square is 498 because
        // its far corner is cell 499, and NaN ends in square 0 because the test is negated.
        const double whole = std::floor(static_cast<double>(v));
        return !(whole >= 0.0) ? 0 : static_cast<int>(std::min(whole, double(kGrid - 2)));
    };
    const int cx = square(x), cy = square(y);
    const float pX = x - float(cx), pY = y - float(cy);
    const auto h = [&](int i, int j) { return heights[CellIndex(i, j)]; };
    return static_cast<float>(
        FindHeightInQuad(h(cx, cy), h(cx + 1, cy), h(cx, cy + 1), h(cx + 1, cy + 1), pX, pY, DiagonalBlend::Float64));
}

// glTF allows colour factors from 0 to 1 only, hence the clamping.
QJsonArray Colour(const viewer::MeshColour& c) {
    return QJsonArray{std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                      std::clamp(c.a, 0.0f, 1.0f)};
}

class ObjectMeshes {
  public:
    ObjectMeshes(GlbWriter& glb, std::filesystem::path programFolder)
        : glb_(glb), programFolder_(std::move(programFolder)) {}

    // The glTF mesh of one file, converted on first use.
    Result<int> mesh(const std::string& file) {
        if (const auto found = meshes_.find(file); found != meshes_.end()) return found->second;
        const auto path = ResolveIgnoringCase(programFolder_, std::filesystem::path("obj") / file);
        auto data = viewer::LoadMeshIsolated(path);
        if (!data)
            return MakeError(data.error().number,
                             "Cannot export the object mesh " + OneLineText(file) + ": " + data.error().description);
        const int index = add(file, *data);
        meshes_.emplace(file, index);
        return index;
    }

  private:
    // All vertices go into three shared accessors, and each non-empty subset becomes a primitive
    // with its own indices and material.
    int add(const std::string& file, const viewer::MeshData& data) {
        std::vector<float> positions, normals, uvs;
        // glTF requires these bounds on the position accessor.
        float min[3] = {INFINITY, INFINITY, INFINITY}, max[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (const auto& v : data.vertices) {
            positions.insert(positions.end(), {v.x, v.y, v.z});
            // glTF wants unit normals: (0, 3, 4) becomes (0, 0.6, 0.8). A zero normal cannot be
            // scaled, so it points up instead.
            const float length = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
            if (length > 0.0f)
                normals.insert(normals.end(), {v.nx / length, v.ny / length, v.nz / length});
            else
                normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
            uvs.insert(uvs.end(), {v.tu, v.tv});
            const float p[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) min[k] = std::min(min[k], p[k]), max[k] = std::max(max[k], p[k]);
        }
        const int count = static_cast<int>(data.vertices.size());
        using Target = GlbWriter::Target;
        const int position =
            glb_.addFloatAccessor(glb_.addBufferView(Bytes(positions), Target::Vertices), count, "VEC3", min, max);
        const int normal = glb_.addFloatAccessor(glb_.addBufferView(Bytes(normals), Target::Vertices), count, "VEC3");
        const int uv = glb_.addFloatAccessor(glb_.addBufferView(Bytes(uvs), Target::Vertices), count, "VEC2");
        QJsonArray primitives;
        // Subset and material go by the same number s, so data.materials needs an entry for each
        // non-empty subset.
        for (size_t s = 0; s < data.subsets.size(); ++s) {
            const auto& subset = data.subsets[s];
            if (subset.indexCount == 0) continue;
            // First index 6 with count 3 copies indices 6 to 8. Their values stay unchanged, since
            // every primitive refers to the full vertex list.
            const std::vector<uint32_t> indices(data.indices.begin() + subset.firstIndex,
                                                data.indices.begin() + subset.firstIndex + subset.indexCount);
            const int accessor = glb_.addIndexAccessor(glb_.addBufferView(Bytes(indices), Target::Indices),
                                                       static_cast<int>(indices.size()));
            primitives.append(
                QJsonObject{{"attributes", QJsonObject{{"POSITION", position}, {"NORMAL", normal}, {"TEXCOORD_0", uv}}},
                            {"indices", accessor},
                            {"material", material(data.materials[s])}});
        }
        return glb_.addMesh(QJsonObject{{"name", QString::fromStdString(file)}, {"primitives", primitives}});
    }

    // A material per mesh material; its texture, found in tex/ ignoring case, embedded once.
    int material(const viewer::MeshMaterial& m) {
        QJsonObject pbr{{"baseColorFactor", Colour(m.diffuse)}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
        if (const int texture = this->texture(m.textureFile); texture >= 0) {
            // The factor multiplies the picture in glTF, so white shows it unchanged; the mesh's
            // diffuse colour, alpha included, is then dropped.
            pbr["baseColorTexture"] = QJsonObject{{"index", texture}};
            pbr["baseColorFactor"] = QJsonArray{1.0, 1.0, 1.0, 1.0};
        }
        return glb_.addMaterial(QJsonObject{{"pbrMetallicRoughness", pbr}, {"doubleSided", true}});
    }

    // -1 when the mesh names no texture or the picture cannot be read: the colour stands alone.
    int texture(const std::string& file) {
        if (file.empty() || !IsBareFileName(file)) return -1;
        if (const auto found = textures_.find(file); found != textures_.end()) return found->second;
        int index = -1;
        if (auto picture = LoadPicture(ResolveIgnoringCase(programFolder_, std::filesystem::path("tex") / file))) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (QImageWriter(&buffer, "png").write(*picture))
                index = glb_.addTexture({bytes.constData(), size_t(bytes.size())}, "image/png");
        }
        // A failure is kept too, as -1, so an unreadable picture is tried once. Keys are compared
        // exactly, so names differing in case have entries of their own.
        textures_.emplace(file, index);
        return index;
    }

    // Held by reference: the writer must outlive this object.
    GlbWriter& glb_;
    std::filesystem::path programFolder_;
    std::map<std::string, int> meshes_;
    std::map<std::string, int> textures_;
};
} // namespace

Result<int> AddWorldObjects(GlbWriter& glb, const LandscapeDocument& doc, const std::vector<float>& heights,
                            const std::filesystem::path& programFolder, EditorHost& host) {
    ObjectMeshes meshes(glb, programFolder);
    QJsonArray children;
    // The walk starts at entry 1, so entry 0 is skipped. The smaller bound wins: an object count
    // of 5 with 4 entries in the list ends at 3.
    const int32_t last = std::min<int32_t>(doc.ObjectCount(), static_cast<int32_t>(doc.Objects().size()) - 1);
    for (int32_t i = 1; i <= last; ++i) {
        const ObjectEntry& o = doc.Objects()[i];
        if (!o.isPlaced()) continue;
        if (!IsBareFileName(o.meshFile))
            return MakeError(ErrorNumber::BadFileNameOrNumber,
                             "Bad file name or number: object " + std::to_string(i) + " names no mesh file");
        auto mesh = meshes.mesh(o.meshFile);
        if (!mesh) return mesh.error();
        // Taken from the heights passed in, not from the entry's stored height. The clamp serves
        // the lookup alone; the node keeps the position as it stands.
        const float ground =
            GroundHeight(heights, std::clamp(o.x, 0.0f, float(kGrid)), std::clamp(o.y, 0.0f, float(kGrid)));
        const double scale = double(o.scale) * kObjectScale;
        // Landscape y becomes glTF z, as glTF's y points up. Ground height 120 gives y 12, and an
        // object scale of 2 gives 0.09.
        children.append(glb.addNode(QJsonObject{{"name", QString("object %1").arg(i)},
                                                {"mesh", *mesh},
                                                {"translation", QJsonArray{o.x, ground / kHeightScale, o.y}},
                                                {"scale", QJsonArray{scale, scale, scale}}}));
        host.setProgressWidth(200.0f * float(i) / float(last));
        host.processEvents();
    }
    // -1 tells the caller that no object was placed and no parent node was made.
    if (children.isEmpty()) return -1;
    return glb.addNode(QJsonObject{{"name", "objects"}, {"children", children}});
}

} // namespace orvalis::editor

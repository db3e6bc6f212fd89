/*
 * Builds a .glb file from parts added one at a time. Each add method stores its part and returns
 * its index, and later parts name earlier ones by that index, so the order runs from buffer views
 * to accessors and textures, then materials, meshes and nodes. Binary data gathers in one buffer
 * while the descriptions gather in JSON arrays. head() turns the arrays into the JSON chunk and
 * writes the sizes of everything, so it has to be called after the last part is added.
 */
#include "editor/batch/GlbWriter.h"

#include <QJsonDocument>

namespace orvalis::editor {

namespace {
constexpr uint32_t kMagic = 0x46546C67; // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;
constexpr uint32_t kBinChunk = 0x004E4942;
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Writes the low byte first whatever the machine's own order: 0x46546C67 becomes the bytes 67 6C
// 54 46.
void PutWord(std::string& out, uint32_t word) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((word >> (8 * i)) & 0xFF);
}

QJsonArray Numbers(std::span<const float> values) {
    QJsonArray array;
    for (float v : values) array.append(double(v));
    return array;
}
} // namespace

GlbWriter::GlbWriter(size_t expectedBytes) {
    buffer_.reserve(expectedBytes);
    // Linear filtering with mipmaps, clamped at the edges: what the terrain texture is drawn with.
    samplers_.append(QJsonObject{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 33071}, {"wrapT", 33071}});
}

int GlbWriter::append(QJsonArray& array, QJsonValue value) {
    array.append(std::move(value));
    return static_cast<int>(array.size()) - 1;
}

// The padding goes in before the new bytes, so it belongs to no view: with 10 bytes in the buffer,
// two zeros follow and the new view starts at offset 12.
int GlbWriter::addBufferView(std::span<const char> bytes, Target target) {
    while (buffer_.size() % 4 != 0) buffer_ += '\0';
    // The offset is the buffer's size at this moment, so the view has to be described before its
    // bytes are appended.
    QJsonObject view{{"buffer", 0},
                     {"byteOffset", static_cast<qint64>(buffer_.size())},
                     {"byteLength", static_cast<qint64>(bytes.size())}};
    if (target == Target::Vertices) view["target"] = kArrayBuffer;
    if (target == Target::Indices) view["target"] = kElementArrayBuffer;
    buffer_.append(bytes.data(), bytes.size());
    return append(views_, view);
}

int GlbWriter::addFloatAccessor(int view, int count, const char* type, std::span<const float> min,
                                std::span<const float> max) {
    // The bounds are left out when not given. glTF requires them on vertex positions, so the
    // caller must pass both there.
    QJsonObject accessor{{"bufferView", view}, {"componentType", kFloat}, {"count", count}, {"type", type}};
    if (!min.empty()) accessor["min"] = Numbers(min);
    if (!max.empty()) accessor["max"] = Numbers(max);
    return append(accessors_, accessor);
}

int GlbWriter::addIndexAccessor(int view, int count) {
    return append(
        accessors_,
        QJsonObject{{"bufferView", view}, {"componentType", kUnsignedInt}, {"count", count}, {"type", "SCALAR"}});
}

// Makes three linked entries, a buffer view, an image on it and a texture on the image, and
// returns the index of the texture, which is what a material refers to. Sampler 0 is the one the
// constructor adds.
int GlbWriter::addTexture(std::span<const char> encoded, const char* mimeType) {
    const int view = addBufferView(encoded, Target::None);
    const int image = append(images_, QJsonObject{{"bufferView", view}, {"mimeType", mimeType}});
    return append(textures_, QJsonObject{{"sampler", 0}, {"source", image}});
}

int GlbWriter::addMaterial(QJsonObject material) { return append(materials_, std::move(material)); }
int GlbWriter::addMesh(QJsonObject mesh) { return append(meshes_, std::move(mesh)); }
int GlbWriter::addNode(QJsonObject node) { return append(nodes_, std::move(node)); }

// Everything up to the first byte of the buffer, so that a caller can write the large body
// straight after it without a joined copy.
std::string GlbWriter::head(const std::vector<int>& rootNodes) const {
    QJsonArray roots;
    for (int node : rootNodes) roots.append(node);
    QJsonObject gltf{{"asset", QJsonObject{{"version", "2.0"}, {"generator", "ridgewright"}}},
                     {"scene", 0},
                     {"scenes", QJsonArray{QJsonObject{{"nodes", roots}}}},
                     {"nodes", nodes_},
                     {"meshes", meshes_},
                     {"accessors", accessors_},
                     {"bufferViews", views_},
                     {"buffers", QJsonArray{QJsonObject{{"byteLength", static_cast<qint64>(buffer_.size())}}}}};
    if (!materials_.isEmpty()) gltf["materials"] = materials_;
    // The constructor's sampler is present even when no texture was added, so the test is on the
    // textures and the three arrays are written together.
    if (!textures_.isEmpty()) {
        gltf["textures"] = textures_;
        gltf["images"] = images_;
        gltf["samplers"] = samplers_;
    }
    std::string json = QJsonDocument(gltf).toJson(QJsonDocument::Compact).toStdString();
    while (json.size() % 4 != 0) json += ' ';
    // The chunk length counts the zeros at the end, while the buffer's byteLength in the JSON does
    // not: a buffer of 10 bytes has byteLength 10 and a chunk of 12.
    const size_t binLength = buffer_.size() + bodyPadding();

    std::string out;
    out.reserve(12 + 8 + json.size() + 8);
    PutWord(out, kMagic);
    PutWord(out, 2);
    // The total covers the 12-byte file header, two chunk headers of 8 bytes and both chunks: 100
    // bytes of JSON and a 12-byte body give 140.
    PutWord(out, static_cast<uint32_t>(12 + 8 + json.size() + 8 + binLength));
    PutWord(out, static_cast<uint32_t>(json.size()));
    PutWord(out, kJsonChunk);
    out += json;
    PutWord(out, static_cast<uint32_t>(binLength));
    PutWord(out, kBinChunk);
    return out;
}

std::string GlbWriter::bytes(const std::vector<int>& rootNodes) const {
    std::string out = head(rootNodes);
    out += buffer_;
    out.append(bodyPadding(), '\0');
    return out;
}

} // namespace orvalis::editor

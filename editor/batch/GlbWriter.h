#pragma once
// A binary glTF 2.0 file (.glb) put together in memory: one buffer in the BIN chunk, the JSON
// chunk made by Qt's JSON writer. Only what a static textured scene needs: buffer views,
// accessors, images, textures, materials, meshes and nodes.
#include <QJsonArray>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvalis::editor {

class GlbWriter {
  public:
    enum class Target { None, Vertices, Indices };

    // `expectedBytes`: room made for the buffer at once, so it is not copied as it grows.
    explicit GlbWriter(size_t expectedBytes = 0);

    // Appends bytes to the buffer, 4-byte aligned, as one buffer view.
    int addBufferView(std::span<const char> bytes, Target target);
    // An accessor of `count` elements ("VEC3", "SCALAR", ...) of floats or 32-bit unsigned ints.
    int addFloatAccessor(int view, int count, const char* type, std::span<const float> min = {},
                         std::span<const float> max = {});
    int addIndexAccessor(int view, int count);
    // An image from encoded bytes ("image/png", "image/jpeg") and a texture that samples it.
    int addTexture(std::span<const char> encoded, const char* mimeType);
    int addMaterial(QJsonObject material);
    void setMaterial(int index, QJsonObject material) { materials_[index] = std::move(material); }
    int addMesh(QJsonObject mesh);
    int addNode(QJsonObject node);

    // The file with the given nodes as the one scene's roots is head(), then body(), then
    // bodyPadding() zero bytes; bytes() is all of it in one piece.
    std::string head(const std::vector<int>& rootNodes) const;
    const std::string& body() const { return buffer_; }
    size_t bodyPadding() const { return (4 - buffer_.size() % 4) % 4; }
    std::string bytes(const std::vector<int>& rootNodes) const;

  private:
    static int append(QJsonArray& array, QJsonValue value);

    std::string buffer_;
    QJsonArray views_, accessors_, images_, samplers_, textures_, materials_, meshes_, nodes_;
};

} // namespace orvalis::editor

/*
 * Turns a parsed mesh or an error into a string of bytes and back. An answer is a magic number and
 * a tag, then either the vertices, indices, materials and subsets, each list after its count, or
 * an error number and text. Nothing in the bytes names a field, so encoder, decoder and
 * FramedMeshAnswerPieces have to keep one order and change together. For framing, a header with
 * its own magic number and the length goes in front, and decoding it tells how many bytes follow.
 */
#include "viewer/world/meshimport/MeshAnswer.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace orvalis::viewer {
namespace {

// On a little-endian machine the lowest byte, 0x4d, comes first, so the stored bytes spell the
// text.
constexpr uint32_t kMagic = 0x3148534d;      // "MSH1"
constexpr uint32_t kFrameMagic = 0x3146534d; // "MSF1"
constexpr uint32_t kMeshTag = 1;
constexpr uint32_t kErrorTag = 2;
constexpr std::size_t kMaxDescriptionBytes = 512;

class AnswerWriter {
  public:
    template <class T> void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    // The count is stored in 32 bits, so a list must stay below 2^32 elements.
    template <class T> void PutArray(const std::vector<T>& values) {
        Put(static_cast<uint32_t>(values.size()));
        if (!values.empty()) bytes_.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    }
    void PutText(std::string_view text) {
        Put(static_cast<uint32_t>(text.size()));
        bytes_.append(text);
    }
    std::string Take() { return std::move(bytes_); }

  private:
    std::string bytes_;
};

// A cursor over bytes owned by the caller: each read that succeeds moves past what it took. A list
// or text that fails may have used up its count, so the callers stop at the first failure.
class AnswerReader {
  public:
    explicit AnswerReader(std::string_view bytes) : rest_(bytes) {}

    template <class T> bool Get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (rest_.size() < sizeof(T)) return false;
        // Copied instead of cast, as a field may lie at any offset, for instance behind a text of
        // 5 bytes.
        std::memcpy(&value, rest_.data(), sizeof(T));
        rest_.remove_prefix(sizeof(T));
        return true;
    }
    template <class T> bool GetArray(std::vector<T>& values) {
        uint32_t count = 0;
        // Dividing the rest, rather than multiplying the count, cannot overflow. With 100 bytes
        // left and 32-byte elements, 3 pass and 4 are refused before the list is sized.
        if (!Get(count) || count > rest_.size() / sizeof(T)) return false;
        values.resize(count);
        if (count > 0) std::memcpy(values.data(), rest_.data(), count * sizeof(T));
        rest_.remove_prefix(count * sizeof(T));
        return true;
    }
    bool GetText(std::string& text) {
        uint32_t length = 0;
        if (!Get(length) || length > rest_.size()) return false;
        text.assign(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return true;
    }
    bool AtEnd() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

void PutColour(AnswerWriter& writer, const MeshColour& colour) {
    for (float channel : {colour.r, colour.g, colour.b, colour.a}) writer.Put(channel);
}

bool GetColour(AnswerReader& reader, MeshColour& colour) {
    return reader.Get(colour.r) && reader.Get(colour.g) && reader.Get(colour.b) && reader.Get(colour.a);
}

void PutMaterials(AnswerWriter& writer, const std::vector<MeshMaterial>& materials) {
    writer.Put(static_cast<uint32_t>(materials.size()));
    for (const auto& material : materials) {
        for (const auto* colour : {&material.diffuse, &material.ambient, &material.specular, &material.emissive})
            PutColour(writer, *colour);
        writer.Put(material.power);
        writer.PutText(material.textureFile);
    }
}

bool GetMaterial(AnswerReader& reader, MeshMaterial& material) {
    return GetColour(reader, material.diffuse) && GetColour(reader, material.ambient) &&
           GetColour(reader, material.specular) && GetColour(reader, material.emissive) && reader.Get(material.power) &&
           reader.GetText(material.textureFile);
}

// The smallest encoded material, so a count can be checked before the list is sized.
constexpr std::size_t kMinMaterialBytes = 17 * sizeof(float) + sizeof(uint32_t);

bool GetMaterials(AnswerReader& reader, std::size_t bytesLeft, std::vector<MeshMaterial>& materials) {
    uint32_t count = 0;
    // A material takes at least 72 bytes: 17 floats, from four colours of four channels and the
    // power, plus a 4-byte text length. With `bytesLeft` at 720, a count of 11 is refused.
    if (!reader.Get(count) || count > bytesLeft / kMinMaterialBytes) return false;
    materials.resize(count);
    for (auto& material : materials)
        if (!GetMaterial(reader, material)) return false;
    return true;
}

// Log lines are built from this text, so it stays on one line and short: control characters and
// the Unicode line breaks (NEL, LS, PS, which some readers split lines at) become blanks.
std::string SafeDescription(std::string text) {
    if (text.size() > kMaxDescriptionBytes) text.resize(kMaxDescriptionBytes);
    // Without the cast, where char is signed, the bytes of multi-byte UTF-8 characters would be
    // negative, fall below 0x20 and be blanked.
    for (auto& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    // Each break becomes as many blanks as it had bytes, three for LS, so the text keeps its
    // length and the limit above still holds.
    for (std::string_view lineBreak : {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"})
        for (auto at = text.find(lineBreak); at != std::string::npos; at = text.find(lineBreak, at))
            text.replace(at, lineBreak.size(), lineBreak.size(), ' ');
    return text;
}

Error Malformed(const char* what) {
    return MakeError(ErrorNumber::InvalidFileFormat,
                     std::string("The mesh parser's answer is malformed (") + what + ")");
}

Result<MeshData> DecodeMesh(AnswerReader& reader, std::size_t size) {
    MeshData mesh;
    if (!reader.GetArray(mesh.vertices)) return Malformed("vertices");
    if (!reader.GetArray(mesh.indices)) return Malformed("indices");
    if (!GetMaterials(reader, size, mesh.materials)) return Malformed("materials");
    if (!reader.GetArray(mesh.subsets)) return Malformed("subsets");
    if (!reader.AtEnd()) return Malformed("trailing bytes");
    return mesh;
}

Result<MeshData> DecodeError(AnswerReader& reader) {
    int32_t number = 0;
    std::string description;
    if (!reader.Get(number) || !reader.GetText(description)) return Malformed("error");
    if (!reader.AtEnd()) return Malformed("trailing bytes");
    if (number == 0) return Malformed("error without a number");
    return MakeError(number, SafeDescription(std::move(description)));
}

} // namespace

static_assert(std::is_trivially_copyable_v<MeshVertex> && std::is_trivially_copyable_v<MeshSubset>);

std::string EncodeMeshAnswer(const Result<MeshData>& parsed) {
    AnswerWriter writer;
    writer.Put(kMagic);
    if (!parsed) {
        writer.Put(kErrorTag);
        writer.Put(parsed.error().number);
        writer.PutText(parsed.error().description);
        return writer.Take();
    }
    writer.Put(kMeshTag);
    writer.PutArray(parsed->vertices);
    writer.PutArray(parsed->indices);
    PutMaterials(writer, parsed->materials);
    writer.PutArray(parsed->subsets);
    return writer.Take();
}

Result<MeshData> DecodeMeshAnswer(std::string_view answer) {
    if (answer.empty()) return Malformed("empty");
    AnswerReader reader(answer);
    uint32_t magic = 0, tag = 0;
    if (!reader.Get(magic) || magic != kMagic) return Malformed("not a mesh answer");
    if (!reader.Get(tag)) return Malformed("no content tag");
    if (tag == kMeshTag) return DecodeMesh(reader, answer.size());
    if (tag == kErrorTag) return DecodeError(reader);
    return Malformed("unknown content tag");
}

// Put field by field without padding: 4 bytes of magic and 8 of length make the 12 of
// kMeshAnswerHeaderBytes. The length has a fixed width whatever size_t is.
std::string EncodeMeshAnswerHeader(std::size_t answerBytes) {
    AnswerWriter writer;
    writer.Put(kFrameMagic);
    writer.Put(static_cast<uint64_t>(answerBytes));
    return writer.Take();
}

namespace {

template <class T> std::string_view BytesOf(const std::vector<T>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

} // namespace

// The views returned point into `scratch` and, for a mesh, into the arrays of `parsed`, so both
// must stay alive and unchanged until the pieces are written.
std::vector<std::string_view> FramedMeshAnswerPieces(const Result<MeshData>& parsed, std::string& scratch) {
    if (!parsed) {
        scratch = FrameMeshAnswer(EncodeMeshAnswer(parsed));
        return {scratch};
    }
    // Each small field lies before the array it counts, as EncodeMeshAnswer lays them.
    AnswerWriter beforeVertices, beforeIndices, beforeSubsets;
    beforeVertices.Put(kMagic);
    beforeVertices.Put(kMeshTag);
    beforeVertices.Put(static_cast<uint32_t>(parsed->vertices.size()));
    beforeIndices.Put(static_cast<uint32_t>(parsed->indices.size()));
    PutMaterials(beforeSubsets, parsed->materials);
    beforeSubsets.Put(static_cast<uint32_t>(parsed->subsets.size()));
    const std::string first = beforeVertices.Take(), second = beforeIndices.Take(), third = beforeSubsets.Take();
    const std::string_view vertices = BytesOf(parsed->vertices), indices = BytesOf(parsed->indices),
                           subsets = BytesOf(parsed->subsets);
    const std::size_t answerBytes =
        first.size() + vertices.size() + second.size() + indices.size() + third.size() + subsets.size();
    scratch = EncodeMeshAnswerHeader(answerBytes);
    // `scratch` holds header, `first`, `second` and `third` back to back. The header and `first`
    // are 12 bytes each, so `second` starts at 24 and, being 4 bytes long, puts `third` at 28.
    const std::size_t headed = scratch.size() + first.size();
    scratch += first;
    scratch += second;
    scratch += third;
    // Taken after the last append, because growing `scratch` may move its buffer and leave earlier
    // views dangling.
    const std::string_view laid(scratch);
    return {laid.substr(0, headed),
            vertices,
            laid.substr(headed, second.size()),
            indices,
            laid.substr(headed + second.size()),
            subsets};
}

std::string FrameMeshAnswer(std::string_view answer) { return EncodeMeshAnswerHeader(answer.size()) += answer; }

// Gives the length as announced, without a limit of its own, and ignores bytes after the header.
Result<uint64_t> DecodeMeshAnswerHeader(std::string_view header) {
    AnswerReader reader(header);
    uint32_t magic = 0;
    uint64_t length = 0;
    if (!reader.Get(magic) || magic != kFrameMagic || !reader.Get(length)) return Malformed("not a mesh answer");
    return length;
}

} // namespace orvalis::viewer

/*
 * Checks the bytes in which a parsed mesh, or the error in its place, travels from the parser to
 * the viewer. Most tests encode a value, decode it and compare, while the table at the end feeds
 * DecodeMeshAnswer hand-built bytes that must be refused. Framing is a separate layer:
 * DecodeMeshAnswer takes the unframed encoding, and only the test of the pieces compares framed
 * bytes.
 */
#include "viewer/world/meshimport/MeshAnswer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "MeshEquality.h"

namespace orvalis::viewer {
namespace {

MeshData TwoMaterialMesh() {
    MeshData mesh;
    // x and the first texture coordinate grow with i, so vertices that come back swapped or
    // repeated show up: vertex 3 has x 3 and coordinate 0.75. These values are exact in a float.
    for (int i = 0; i < 4; ++i) mesh.vertices.push_back({float(i), 1.5f, -2.0f, 0, 1, 0, 0.25f * float(i), -0.5f});
    mesh.indices = {0, 1, 2, 2, 1, 3};
    MeshMaterial wood{{0.5f, 0.25f, 0.125f, 1}, {}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}, 31, "bark.tga"};
    MeshMaterial leaves{{0, 1, 0, 0.5f}, {0, 0, 0, 0}, {}, {}, 0, ""};
    mesh.materials = {wood, leaves};
    // Each subset is a first index and a count, so the two cover indices 0 to 2 and 3 to 5, one
    // for each material.
    mesh.subsets = {{0, 3}, {3, 3}};
    return mesh;
}

// Eight bytes: the four letters, then the tag as it lies in memory. In the table below tag 1 leads
// the mesh answers and tag 2 the errors.
std::string Header(uint32_t tag) {
    std::string bytes("MSH1", 4);
    bytes.append(reinterpret_cast<const char*>(&tag), sizeof tag);
    return bytes;
}

// Copies the number in the machine's own byte order; on a little-endian one U32(1) is 01 00 00 00.
std::string U32(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

std::string Joined(const std::vector<std::string_view>& pieces) {
    std::string joined;
    for (auto piece : pieces) joined += piece;
    return joined;
}

// The parser writes its answers from these pieces; the viewer reads them as the framed encoding.
TEST(MeshAnswer, PiecesJoinToTheFramedAnswer) {
    // A mesh with triangles but no materials or subsets would not pass validation, yet it has to
    // encode the same way by both routes.
    MeshData withoutMaterials = TwoMaterialMesh();
    withoutMaterials.materials.clear();
    withoutMaterials.subsets.clear();
    const Result<MeshData> answers[] = {TwoMaterialMesh(), MeshData{}, withoutMaterials,
                                        MakeError(ErrorNumber::InvalidFileFormat, "Opening brace expected.")};
    for (const auto& parsed : answers) {
        // The pieces are views and may point into scratch, so it has to live until Joined has
        // copied them.
        std::string scratch;
        EXPECT_EQ(Joined(FramedMeshAnswerPieces(parsed, scratch)), FrameMeshAnswer(EncodeMeshAnswer(parsed)));
    }
}

TEST(MeshAnswer, MeshComesBackUnchanged) {
    const auto decoded = DecodeMeshAnswer(EncodeMeshAnswer(TwoMaterialMesh()));
    ASSERT_TRUE(decoded.ok()) << decoded.error().description;
    test::ExpectSameMesh(*decoded, TwoMaterialMesh());
}

TEST(MeshAnswer, ErrorComesBackWithNumberAndDescription) {
    const auto decoded =
        DecodeMeshAnswer(EncodeMeshAnswer(MakeError(ErrorNumber::InvalidFileFormat, "Opening brace expected.")));
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().number, ErrorNumber::InvalidFileFormat);
    EXPECT_EQ(decoded.error().description, "Opening brace expected.");
}

TEST(MeshAnswer, ErrorDescriptionStaysOneBoundedLine) {
    const auto decoded = DecodeMeshAnswer(
        EncodeMeshAnswer(MakeError(ErrorNumber::InvalidFileFormat, "bad\ntoken\r\x01" + std::string(5000, 'x'))));
    ASSERT_FALSE(decoded.ok());
    // The line feed, the carriage return and the control byte each become one space, which gives
    // two spaces after "token". The 5011 characters passed in are then held to 512.
    EXPECT_EQ(decoded.error().description.substr(0, 12), "bad token  x");
    EXPECT_EQ(decoded.error().description.size(), 512u);
}

// Found by fuzzing: a Unicode line break in the parser's error text split the viewer's log line.
TEST(MeshAnswer, ErrorDescriptionLosesUnicodeLineBreaks) {
    // Each byte of a line break becomes a space: two for U+0085, three each for U+2028 and U+2029,
    // while the two bytes of the u-umlaut stay. The literal is split because a hex escape takes in
    // every hex digit after it, so "\x85at" would swallow the "a".
    const auto decoded = DecodeMeshAnswer(EncodeMeshAnswer(MakeError(321, "file form\xC2\x85"
                                                                          "at\xE2\x80\xA8line\xE2\x80\xA9"
                                                                          "end gr\xC3\xBCn")));
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().description, "file form  at   line   end gr\xC3\xBCn");
}

TEST(MeshAnswer, EveryTruncationIsRejected) {
    const std::string whole = EncodeMeshAnswer(TwoMaterialMesh());
    // Runs from no bytes to one byte short of the whole, so a cut inside any count, number or name
    // is covered.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const auto decoded = DecodeMeshAnswer(std::string_view(whole).substr(0, length));
        ASSERT_FALSE(decoded.ok()) << "length " << length;
        EXPECT_EQ(decoded.error().number, ErrorNumber::InvalidFileFormat);
    }
}

struct BadAnswer {
    const char* name;
    std::string bytes;

    // Prints the name, as the bytes of a row are not readable in a test report.
    friend void PrintTo(const BadAnswer& answer, std::ostream* out) { *out << answer.name; }
};

class MeshAnswerRejects : public ::testing::TestWithParam<BadAnswer> {};

TEST_P(MeshAnswerRejects, WithMalformedError) {
    // The huge counts also probe arithmetic: 0x40000000 indices of four bytes are 2^32 bytes,
    // which is 0 in 32 bits and would seem to fit. The rows with trailing bytes require an answer
    // to end exactly where its contents do.
    const auto decoded = DecodeMeshAnswer(GetParam().bytes);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().number, ErrorNumber::InvalidFileFormat);
    // The text is checked too, since the number alone is shared with other failures.
    EXPECT_NE(decoded.error().description.find("malformed"), std::string::npos) << decoded.error().description;
}

// Huge counts followed by little data must fail before anything of that size is allocated.
INSTANTIATE_TEST_SUITE_P(
    Table, MeshAnswerRejects,
    ::testing::Values(BadAnswer{"Empty", ""}, BadAnswer{"WrongMagic", "MSH2" + U32(1) + U32(0)},
                      BadAnswer{"UnknownTag", Header(7)},
                      BadAnswer{"HugeVertexCount", Header(1) + U32(0xffffffff) + std::string(64, '\0')},
                      BadAnswer{"HugeIndexCount", Header(1) + U32(0) + U32(0x40000000) + U32(0)},
                      BadAnswer{"HugeMaterialCount", Header(1) + U32(0) + U32(0) + U32(0x10000000)},
                      BadAnswer{"HugeTextureName",
                                Header(1) + U32(0) + U32(0) + U32(1) + std::string(17 * 4, '\0') + U32(0xfffffff0)},
                      BadAnswer{"TrailingBytes", EncodeMeshAnswer(TwoMaterialMesh()) + "x"},
                      BadAnswer{"ErrorWithoutNumber", Header(2) + U32(0) + U32(0)},
                      BadAnswer{"ErrorTrailingBytes", Header(2) + U32(ErrorNumber::FileNotFound) + U32(1) + "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::viewer

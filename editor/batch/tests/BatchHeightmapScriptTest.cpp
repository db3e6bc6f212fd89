// Heightmap interchange and the preview picture through the real executable, checked with an
// independent PNG reader.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "BatchRun.h"
#include "shared/Grid.h"

namespace orvalis::editor {
namespace {

using testing::BatchWorkspace;
using testing::DecodePng;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr int kSide = kGridSize;

// Builds the .r32 form of the heights by hand: 32-bit floats, lowest byte first, whatever the byte
// order of the machine running the test.
std::string RawBytes(const std::vector<float>& heights) {
    std::string bytes;
    for (float h : heights) {
        const uint32_t word = std::bit_cast<uint32_t>(h);
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((word >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::vector<float> ReadRaw(const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    std::vector<float> heights(bytes.size() / 4);
    for (size_t i = 0; i < heights.size(); ++i) {
        uint32_t word = 0;
        // Going from the highest byte down leaves byte 0 lowest, the reverse of RawBytes. The cast
        // to unsigned char matters for bytes from 0x80 up: where char is signed they would be
        // sign-extended and overwrite the bits already gathered.
        for (int b = 3; b >= 0; --b) word = (word << 8) | static_cast<unsigned char>(bytes[4 * i + b]);
        heights[i] = std::bit_cast<float>(word);
    }
    return heights;
}

std::vector<float> Awkward() {
    std::vector<float> heights(kSide * kSide);
    // The values run from -60 to about 243.6 in steps of 0.3, so they include negatives and
    // fractions that a float can't hold exactly. The remainder is made an int before 200 is taken
    // off, since an unsigned subtraction would wrap round for the first 200 cells. As 1013 is not
    // a multiple of the row length, neighbouring rows differ and swapped rows would be noticed.
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<float>(int(i % 1013) - 200) * 0.3f;
    return heights;
}

TEST(BatchHeightmapScript, RawRoundTripIsExact) {
    BatchWorkspace ws;
    const std::string original = RawBytes(Awkward());
    WriteBytes(ws / "in.r32", original);
    const auto run = ws.run("import-heights in.r32\nexport-heights out.r32\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Comparing bytes, not floats, shows that the import and export neither clamp, normalise nor
    // round the heights.
    EXPECT_EQ(ReadBytes(ws / "out.r32"), original);
}

struct PngImportCase {
    const char* name;
    int depth;
};

class BatchPngImportTest : public ::testing::TestWithParam<PngImportCase> {};

TEST_P(BatchPngImportTest, GreyLevelsBecomeHeights) {
    BatchWorkspace ws;
    const int depth = GetParam().depth;
    std::vector<uint16_t> levels(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            levels[y * kSide + x] = static_cast<uint16_t>(depth == 8 ? (x * 7 + y) % 256 : (x * 977 + y * 13) % 65536);
    testing::EncodePng(levels, depth, 1, ws / "in.png", ws / "levels.raw");
    const auto run = ws.run("import-heights in.png\nexport-heights out.r32\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto heights = ReadRaw(ws / "out.r32");
    ASSERT_EQ(heights.size(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        // An 8-bit level is the height itself, while a 16-bit level is scaled so that 65535
        // becomes 255 and 257 becomes 1. The comparison is exact, so the expected value is
        // computed in double and narrowed to float only at the end.
        const float expected = depth == 8 ? float(levels[i]) : static_cast<float>(double(levels[i]) / 65535.0 * 255.0);
        ASSERT_EQ(heights[i], expected) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BatchPngImportTest,
                         ::testing::Values(PngImportCase{"Eight", 8}, PngImportCase{"Sixteen", 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchHeightmapScript, ColourPngIsRefused) {
    BatchWorkspace ws;
    testing::EncodePng(std::vector<uint16_t>(kSide * kSide * 3, 9), 8, 3, ws / "colour.png", ws / "levels.raw");
    const auto run = ws.run("import-heights colour.png\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "line 1: An elevation raster has one band; colour.png has 3\n");
}

TEST(BatchHeightmapScript, PngExportHoldsClampedRoundedLevels) {
    BatchWorkspace ws;
    const auto heights = Awkward();
    WriteBytes(ws / "in.r32", RawBytes(heights));
    const auto run = ws.run("import-heights in.r32\nexport-heights out.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto png = DecodePng(ws / "out.png", ws / "decoded.raw");
    ASSERT_EQ(png.width, kSide);
    ASSERT_EQ(png.height, kSide);
    ASSERT_EQ(png.channels, 1);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Negative heights are written as level 0, so the first cell, at -60, becomes 0. A
            // height of about 30 becomes 30 / 255 * 65535 = 7710, after rounding to the nearest
            // level.
            const double clamped = std::clamp(double(heights[y * kSide + x]), 0.0, 255.0);
            ASSERT_EQ(png.at(x, y), std::nearbyint(clamped / 255.0 * 65535.0)) << x << "," << y;
        }
}

TEST(BatchHeightmapScript, RenderWritesThePreviewWithObjectMarkers) {
    BatchWorkspace ws;
    const auto run = ws.run("object-add x=100 y=50 mesh=tree.x\nobject-add x=300 y=300\n"
                            "render-heightmap preview.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto png = DecodePng(ws / "preview.png", ws / "decoded.raw");
    ASSERT_EQ(png.width, kSide);
    // The colour checks read channels 0 to 2, so a picture with fewer has to end the test here. A
    // fourth channel is allowed.
    ASSERT_GE(png.channels, 3);
    auto rgb = [&](int x, int y) { return std::array<int, 3>{png.at(x, y, 0), png.at(x, y, 1), png.at(x, y, 2)}; };
    EXPECT_EQ(rgb(0, 0), (std::array<int, 3>{51, 51, 153})); // flat ground at 0 is water
    EXPECT_EQ(rgb(100, 50), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(rgb(300, 300), (std::array<int, 3>{51, 51, 153})); // no mesh, no marker
}

TEST(BatchHeightmapScript, RenderNormalisesHeights) {
    BatchWorkspace ws;
    std::vector<float> heights(kSide * kSide, 10.0f);
    heights[7] = 20.0f;
    heights[8] = -4.0f;
    WriteBytes(ws / "in.r32", RawBytes(heights));
    const auto run = ws.run("import-heights in.r32\nrender-heightmap\nexport-heights out.r32\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto back = ReadRaw(ws / "out.r32");
    EXPECT_EQ(back[7], 255.0f);
    EXPECT_EQ(back[8], 0.0f);
    // Negative heights become 0 first and the rest is scaled by the largest height, so 10 gives 10
    // / 20 * 255 = 127.5. Stretching from the lowest height, -4, to the highest would give 148.75
    // instead.
    EXPECT_EQ(back[0], 127.5f);
}

TEST(BatchHeightmapScript, UndoRestoresTheHeightsBeforeTheLastApply) {
    BatchWorkspace ws;
    const std::string original = RawBytes(Awkward());
    WriteBytes(ws / "in.r32", original);
    // The first undo takes back the Set Height. The second must change nothing: the heights stay
    // the imported ones and do not fall back to the zeros of a new landscape.
    const auto run =
        ws.run("import-heights in.r32\napply \"Set Height\" variation=40\nexport-heights \"set height.r32\"\n"
               "undo\nundo\nexport-heights undone.r32\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // variation=40 is a height of 10 on the exported scale, the same in every cell whatever was
    // imported there.
    EXPECT_EQ(ReadRaw(ws / "set height.r32"), std::vector<float>(kSide * kSide, 10.0f));
    EXPECT_EQ(ReadBytes(ws / "undone.r32"), original);
}

TEST(BatchHeightmapScript, NewClearsHeightsAndObjectsButKeepsTheWorld) {
    BatchWorkspace ws;
    const auto run = ws.run("object-add mesh=a.x\napply \"Set Height\" variation=40\nworld level=5\nnew\ninfo\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The object had been added and the land raised before new ran, so the two zeros are its
    // doing, while the water level of 5 set on the line before it is still there.
    EXPECT_EQ(run.out, "Object: 1\nmax height: 0\nobjects: 0\nwater level: 5\nwater roughness: 0\n");
}

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

// A survey cut to its centred square and mapped onto a range, then the landscape out as glTF
// textured from the package's own tile folder name.
TEST(BatchInterchangeScript, ImportsARasterRegionAndExportsTheMesh) {
    const auto survey = std::filesystem::path(ORVALIS_FIXTURES_DIR) / "dem" / "dem.tif";
    if (!std::filesystem::is_regular_file(survey)) GTEST_SKIP() << "the survey fixture " << survey << " is absent";
    BatchWorkspace ws;
    // The path is put in double quotes so that a fixture folder with spaces in its name stays one
    // word of the script.
    const auto run = ws.run("import-heights \"" + survey.string() +
                            "\" low=100 high=400 region=4,0,359,359\nexport-heights cut.r32\nsave hills.lnd\n"
                            "export-mesh hills.glb\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto heights = ReadRaw(ws / "cut.r32");
    ASSERT_EQ(heights.size(), size_t(kSide * kSide));
    // With 100 m at height 0 and 400 m at 255, 147 m comes to about 40 and 298 m to about 168. The
    // bounds are excluded on purpose: a cell at exactly 0 or 255 would point to a clamped or
    // unfilled value.
    for (float h : heights) ASSERT_TRUE(h > 0.0f && h < 255.0f) << h; // 147..298 m inside 100..400 m
    // Every binary glTF file begins with these four bytes; the rest of the mesh is not checked
    // here.
    EXPECT_EQ(ReadBytes(ws / "hills.glb").substr(0, 4), "glTF");
}

struct BadOption {
    const char* name;
    const char* line;
    // The whole error output, with the line number and the final newline, unlike the tables that
    // hold only the message.
    const char* error;
};

class BatchImportOptionTest : public ::testing::TestWithParam<BadOption> {};

// The test puts no a.tif in the workspace, yet the expected error is about the option, so option
// values have to be checked before the raster is opened.
TEST_P(BatchImportOptionTest, IsRefusedOnItsLine) {
    BatchWorkspace ws;
    const auto run = ws.run(GetParam().line);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Options, BatchImportOptionTest,
    ::testing::Values(BadOption{"LowNotANumber", "import-heights a.tif low=deep\n",
                                "line 1: low: \"deep\" is not a number from -1e+09 to 1e+09\n"},
                      BadOption{
                          "RegionShort", "import-heights a.tif region=1,2,3\n",
                          "line 1: region: \"1,2,3\" is not 4 whole numbers from 0 to 65536 separated by commas\n"},
                      BadOption{"MeshTexturesWithAFolder", "export-mesh a.glb textures=../x\n",
                                "line 1: textures: \"../x\" is not a file name without a folder\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::editor

/*
 * Checks how heights enter and leave a landscape document as raw .r32 floats and as greyscale PNG.
 * A test fills its own temporary folder, imports from it into a fresh document or exports to it,
 * then compares cells, bytes or the exact error text. Raw files must come back bit for bit, while
 * PNG levels 0 to 65535 stand for heights 0 to 255. Several refusal tests also look at the heights
 * or the undo copy afterwards, because a refused file must not be applied in part.
 */
#include "editor/batch/HeightmapInterchange.h"

#include <gtest/gtest.h>

#include <QImage>

#include <bit>
#include <cmath>
#include <limits>

#include "TempFolder.h"
#include "editor/document/tests/DocumentEdits.h"

namespace orvalis::editor {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Shifting the bit pattern puts the lowest byte first, so the result is little-endian whatever the
// host's byte order. 1.0f, which is 0x3F800000, becomes 00 00 80 3F.
std::string RawBytes(const std::vector<float>& heights) {
    std::string bytes;
    for (float h : heights) {
        const uint32_t word = std::bit_cast<uint32_t>(h);
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((word >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Heights no normalisation would keep: negative, above 255, fractional, tiny.
std::vector<float> AwkwardHeights() {
    std::vector<float> heights(kCells);
    // The 1e-7 term outlives float rounding only near zero: cell 1277 gives 1277 % 977 = 300, so
    // the first term vanishes and 2e-7 remains.
    for (int i = 0; i < kCells; ++i) heights[i] = static_cast<float>((i % 977) - 300) * 0.37f + 1e-7f * float(i % 5);
    return heights;
}

TEST(HeightmapInterchange, RawHeightsRoundTripExactly) {
    TempFolder folder;
    const std::string original = RawBytes(AwkwardHeights());
    WriteBytes(folder / "in.r32", original);
    LandscapeDocument doc;
    ASSERT_TRUE(ImportHeights(doc, folder / "in.r32").ok());
    EXPECT_EQ(doc.height(3, 0), AwkwardHeights()[3]);
    EXPECT_EQ(doc.height(0, 1), AwkwardHeights()[500]); // x fastest
    // The upper-case name also pins that the extension is matched without regard to case.
    ASSERT_TRUE(ExportHeights(doc, folder / "OUT.R32").ok());
    EXPECT_EQ(ReadBytes(folder / "OUT.R32"), original);
}

TEST(HeightmapInterchange, ImportLeavesNormalsAlone) {
    TempFolder folder;
    WriteBytes(folder / "in.r32", RawBytes(AwkwardHeights()));
    LandscapeDocument doc;
    // The normal is planted before the import, since a raw file carries a height for the cell and
    // nothing that could restore the normal.
    WriteCell(doc, 7, 9, [&](LandscapeCell& c) { c.normalY = 0.5f; });
    ASSERT_TRUE(ImportHeights(doc, folder / "in.r32").ok());
    EXPECT_EQ(doc.cell(7, 9).normalY, 0.5f);
}

TEST(HeightmapInterchange, UndoAfterImportBringsBackTheHeightsBefore) {
    TempFolder folder;
    WriteBytes(folder / "in.r32", RawBytes(AwkwardHeights()));
    LandscapeDocument doc;
    for (int i = 0; i < kCells; ++i) WriteHeightAt(doc, i, float(i % 256));
    WriteUndoHeights(doc, std::vector<float>(kCells, 99.0f)); // an older snapshot, from an earlier Apply
    // The import must take its own undo snapshot before it writes. If it relied on the one already
    // there, the restore below would give 99 everywhere instead of i % 256.
    ASSERT_TRUE(ImportHeights(doc, folder / "in.r32").ok());
    EXPECT_EQ(doc.height(3, 0), AwkwardHeights()[3]);
    doc.RestoreUndoSnapshot();
    for (int i = 0; i < kCells; ++i) ASSERT_EQ(doc.Landscape()[i].height, float(i % 256)) << i;
}

struct BadRaw {
    const char* label;
    size_t bytes;
};

class RawSizeTest : public ::testing::TestWithParam<BadRaw> {};

// Zero bytes would decode to valid heights of 0, so the size is the one thing wrong with these
// files.
TEST_P(RawSizeTest, RefusesAnyOtherSizeAndKeepsTheHeights) {
    TempFolder folder;
    WriteBytes(folder / "bad.r32", std::string(GetParam().bytes, '\0'));
    LandscapeDocument doc;
    WriteHeight(doc, 1, 1, 7.0f);
    doc.TakeUndoSnapshot();
    // The live height and the undo copy now differ, which tells two failures apart: a written
    // height changes the 42, and a snapshot taken before the size check turns the 7 into 42.
    WriteHeight(doc, 1, 1, 42.0f);
    auto imported = ImportHeights(doc, folder / "bad.r32");
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().description,
              "A .r32 heightmap holds 1000000 bytes (500 x 500 32-bit floats); bad.r32 does not");
    EXPECT_EQ(doc.height(1, 1), 42.0f);
    EXPECT_EQ(doc.UndoHeights()[CellIndex(1, 1)], 7.0f); // a refused file keeps the undo copy
}

INSTANTIATE_TEST_SUITE_P(Sizes, RawSizeTest,
                         ::testing::Values(BadRaw{"Empty", 0}, BadRaw{"OneShort", 999999}, BadRaw{"OneOver", 1000001},
                                           BadRaw{"Packed", 1750000}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(HeightmapInterchange, RefusesHeightsThatAreNotNumbers) {
    TempFolder folder;
    std::vector<float> heights(kCells, 1.0f);
    // Index 2 * 500 + 4 = 1004, so the message has to turn the index back into x and y.
    heights[CellIndex(4, 2)] = std::numeric_limits<float>::quiet_NaN();
    WriteBytes(folder / "nan.r32", RawBytes(heights));
    LandscapeDocument doc;
    auto imported = ImportHeights(doc, folder / "nan.r32");
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().description, "The heightmap value at x 4, y 2 is not a finite number");
    // Cell 0 lies before the bad one and is 1 in the file. It stays 0 only if the values are
    // checked before the first one is stored.
    EXPECT_EQ(doc.height(0, 0), 0.0f);
}

struct OutsizedHeight {
    const char* name;
    float value;
    std::string error; // empty: imported
};

class OutsizedHeightTest : public ::testing::TestWithParam<OutsizedHeight> {};

// One cell beyond the largest height in a field of 10s: refused naming the cell and the limit.
TEST_P(OutsizedHeightTest, IsRefusedNamingTheCellAndTheLimit) {
    TempFolder folder;
    std::vector<float> heights(kCells, 10.0f);
    heights[CellIndex(461, 3)] = GetParam().value;
    WriteBytes(folder / "spike.r32", RawBytes(heights));
    LandscapeDocument doc;
    auto imported = ImportHeights(doc, folder / "spike.r32");
    // An empty error text selects the accepted case, where the height must arrive unchanged rather
    // than merely be let through.
    if (GetParam().error.empty()) {
        ASSERT_TRUE(imported.ok()) << imported.error().description;
        EXPECT_EQ(doc.height(461, 3), GetParam().value);
        return;
    }
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().number, ErrorNumber::Overflow);
    EXPECT_EQ(imported.error().description, GetParam().error);
    EXPECT_EQ(doc.height(461, 3), 0.0f);
}

// The limit itself is accepted with either sign, so the comparison is on the magnitude and
// inclusive. The refused values are all finite floats, which means a finiteness check alone would
// let them in.
INSTANTIATE_TEST_SUITE_P(
    Heights, OutsizedHeightTest,
    ::testing::Values(
        OutsizedHeight{"AtTheLimit", kLargestHeight, ""}, OutsizedHeight{"AtTheLowerLimit", -kLargestHeight, ""},
        OutsizedHeight{"Spike1e38", 1e38f,
                       "Overflow: the heightmap value 1e+38 at x 461, y 3 is beyond the largest height, 1e+09"},
        OutsizedHeight{"Spike2e38", -2e38f,
                       "Overflow: the heightmap value -2e+38 at x 461, y 3 is beyond the largest height, 1e+09"},
        OutsizedHeight{"TwiceTheLimit", 2e9f,
                       "Overflow: the heightmap value 2e+09 at x 461, y 3 is beyond the largest height, 1e+09"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeightmapInterchange, RefusesOtherExtensionsAndMissingFiles) {
    TempFolder folder;
    LandscapeDocument doc;
    EXPECT_FALSE(ImportHeights(doc, folder / "heights.raw").ok());
    EXPECT_FALSE(ExportHeights(doc, folder / "heights.bmp").ok());
    EXPECT_FALSE(ImportHeights(doc, folder / "missing.r32").ok());
    EXPECT_FALSE(ImportHeights(doc, folder / "missing.png").ok());
    // The export does not create a missing parent folder; it has to report the failure.
    EXPECT_FALSE(ExportHeights(doc, folder / "no-folder" / "x.r32").ok());
}

TEST(HeightmapInterchange, ReadsEightAndSixteenBitGreyscale) {
    TempFolder folder;
    QImage grey8(kGrid, kGrid, QImage::Format_Grayscale8);
    QImage grey16(kGrid, kGrid, QImage::Format_Grayscale16);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            grey8.scanLine(y)[x] = static_cast<uchar>((x + y) % 256);
            // scanLine returns a byte pointer to the start of the row, so the cast makes the index
            // x count 16-bit levels instead of bytes.
            reinterpret_cast<uint16_t*>(grey16.scanLine(y))[x] = static_cast<uint16_t>((x * 131 + y) % 65536);
        }
    ASSERT_TRUE(grey8.save(QString::fromStdString((folder / "g8.png").string())));
    ASSERT_TRUE(grey16.save(QString::fromStdString((folder / "g16.png").string())));
    LandscapeDocument doc;
    ASSERT_TRUE(ImportHeights(doc, folder / "g8.png").ok());
    // (300 + 10) % 256 = 54: an 8-bit level is taken as the height itself.
    EXPECT_EQ(doc.height(300, 10), 54.0f);
    ASSERT_TRUE(ImportHeights(doc, folder / "g16.png").ok());
    // 300 * 131 + 10 = 39310, which does not wrap at 65536; scaled from 65535 to 255 it is about
    // 152.96.
    EXPECT_EQ(doc.height(300, 10), static_cast<float>(39310.0 / 65535.0 * 255.0));
}

TEST(HeightmapInterchange, RefusesColourAndJunkButTakesAnySize) {
    TempFolder folder;
    QImage colour(kGrid, kGrid, QImage::Format_RGB32);
    colour.fill(Qt::gray);
    // One column short of the grid. A picture is resampled to fit, unlike a raw file, whose size
    // must match exactly.
    QImage small(499, 500, QImage::Format_Grayscale8);
    small.fill(0);
    ASSERT_TRUE(colour.save(QString::fromStdString((folder / "colour.png").string())));
    ASSERT_TRUE(small.save(QString::fromStdString((folder / "small.png").string())));
    WriteBytes(folder / "junk.png", "not a picture");
    LandscapeDocument doc;
    // The colour picture is refused although all its pixels are grey: its three channels count,
    // not their values.
    for (const char* name : {"colour.png", "junk.png"}) EXPECT_FALSE(ImportHeights(doc, folder / name).ok()) << name;
    EXPECT_TRUE(ImportHeights(doc, folder / "small.png").ok());
}

TEST(HeightmapInterchange, ExportsClampedSixteenBitLevels) {
    TempFolder folder;
    LandscapeDocument doc;
    // A level is the height, clamped to 0 to 255, times 65535 / 255 = 257. So -5 gives 0, 300
    // gives 65535 and 1 gives 257.
    WriteHeight(doc, 0, 0, -5.0f);
    WriteHeight(doc, 1, 0, 300.0f);
    WriteHeight(doc, 2, 0, 127.5f);
    WriteHeight(doc, 0, 1, 1.0f);
    ASSERT_TRUE(ExportHeights(doc, folder / "out.png").ok());
    QImage back(QString::fromStdString((folder / "out.png").string()));
    // This must hold before level() runs, because its cast reads two bytes a pixel and would
    // misread an 8-bit picture.
    ASSERT_EQ(back.format(), QImage::Format_Grayscale16);
    auto level = [&](int x, int y) { return reinterpret_cast<const uint16_t*>(back.constScanLine(y))[x]; };
    EXPECT_EQ(level(0, 0), 0);
    EXPECT_EQ(level(1, 0), 65535);
    EXPECT_EQ(level(2, 0), 32768); // 32767.5 rounds to even
    EXPECT_EQ(level(0, 1), 257);
}

} // namespace
} // namespace orvalis::editor

// Elevation rasters onto the grid: the real survey against GDAL's own warp, the same survey in
// every other format GDAL makes of it, nodata holes, refused claims and the round trips.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>

#include "GdalTestRasters.h"
#include "TempFolder.h"
#include "editor/batch/HeightmapInterchange.h"
#include "editor/document/tests/DocumentEdits.h"

namespace orvalis::editor {
namespace {

using testing::Cells;
using testing::Correlation;
using testing::DemPath;
using testing::TempFolder;
using testing::WriteBytes;

std::vector<float> Heights(const LandscapeDocument& doc) {
    std::vector<float> h(kCells);
    for (int i = 0; i < kCells; ++i) h[i] = doc.Landscape()[i].height;
    return h;
}

// Imports into a fresh document and returns its heights. A failure is recorded and gives an empty
// vector, so callers check the size before they index into it.
std::vector<float> Imported(const std::filesystem::path& path, const HeightImportOptions& options = {}) {
    LandscapeDocument doc;
    NullEditorHost host;
    auto imported = ImportHeights(doc, path, options, host);
    EXPECT_TRUE(imported.ok()) << imported.error().description;
    return imported ? Heights(doc) : std::vector<float>();
}

// Row y takes row 499 - y, so the first and last rows change places while x stays as it is.
std::vector<float> Flipped(const std::vector<float>& cells) {
    std::vector<float> out(cells.size());
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) out[CellIndex(x, y)] = cells[CellIndex(x, kGrid - 1 - y)];
    return out;
}

TEST(RasterImport, SurveyMatchesGdalWarpNorthUp) {
    ORVALIS_REQUIRE_DEM();
    const auto heights = Imported(DemPath());
    const auto warped = testing::WarpToGrid(DemPath());
    ASSERT_EQ(heights.size(), size_t(kCells));
    ASSERT_EQ(warped.size(), size_t(kCells));
    // The heights run from 0 to 255 and the warp is in metres, so the two are compared by
    // correlation, which does not depend on scale or offset.
    EXPECT_GE(Correlation(heights, warped), 0.99);
    // North stays at the top: the picture upside down no longer matches.
    EXPECT_LT(Correlation(heights, Flipped(warped)), 0.9);
    // The valid range, 147 to 298 metres, is 0 to 255; the declared nodata never shows.
    EXPECT_EQ(*std::min_element(heights.begin(), heights.end()), 0.0f);
    // Without a given range the import stretches the lowest and highest valid cells to exactly 0
    // and 255. A nodata value taken as ground would have squeezed the rest together.
    EXPECT_EQ(*std::max_element(heights.begin(), heights.end()), 255.0f);
    for (float h : heights) ASSERT_TRUE(std::isfinite(h) && h >= 0.0f && h <= 255.0f) << h;
}

TEST(RasterImport, MetreRangeMapsLowAndHigh) {
    ORVALIS_REQUIRE_DEM();
    // Low and high are metres: 100 becomes 0 and 400 becomes 255, so ground at 250 m gets (250 -
    // 100) / 300 * 255 = 127.5.
    const auto whole = Imported(DemPath(), {100.0, 400.0, std::nullopt});
    const auto warped = testing::WarpToGrid(DemPath());
    ASSERT_EQ(whole.size(), size_t(kCells));
    // The step of 1013 moves two rows down and 13 columns across, so the samples spread over the
    // whole grid. The tolerance is 3 metres on this scale, about 2.55 height units, to allow for
    // differences in resampling.
    for (int i = 0; i < kCells; i += 1013)
        EXPECT_NEAR(whole[i], (warped[i] - 100.0) / 300.0 * 255.0, 255.0 / 300.0 * 3.0) << i;
    // Beyond the range the heights stop at 0 and 255.
    const auto clipped = Imported(DemPath(), {200.0, 210.0, std::nullopt});
    // The range 200 to 210 lies inside the survey's 147 to 298 metres, so there is ground beyond
    // both ends to be cut off.
    EXPECT_EQ(*std::min_element(clipped.begin(), clipped.end()), 0.0f);
    EXPECT_EQ(*std::max_element(clipped.begin(), clipped.end()), 255.0f);
}

TEST(RasterImport, FactsOfTheSurvey) {
    ORVALIS_REQUIRE_DEM();
    auto facts = InspectRaster(DemPath());
    ASSERT_TRUE(facts.ok()) << facts.error().description;
    EXPECT_EQ(facts->width, 367);
    EXPECT_EQ(facts->height, 359);
    EXPECT_TRUE(facts->geographic);
    // The raster is in degrees, so the metres are worked out. A degree of longitude shrinks away
    // from the equator: 77.9 / 92.8 is about 0.84, the cosine of some 33 degrees.
    EXPECT_NEAR(facts->cellWidthMetres, 77.9, 1.0);
    EXPECT_NEAR(facts->cellHeightMetres, 92.8, 1.0);
    // The shorter side, 359, sets the square, and the 8 spare columns are shared out: (367 - 359)
    // / 2 = 4 on the left.
    const RasterRegion square = CentredSquare(facts->width, facts->height);
    EXPECT_EQ(square.x, 4);
    EXPECT_EQ(square.y, 0);
    EXPECT_EQ(square.width, 359);
    EXPECT_EQ(square.height, 359);
}

struct MadeFormat {
    const char* name;
    const char* file;
    std::vector<std::string> words; // gdal_translate's words that make it from the survey
};

class SurveyFormatTest : public ::testing::TestWithParam<MadeFormat> {};

TEST_P(SurveyFormatTest, ImportsLikeTheGeoTiff) {
    ORVALIS_REQUIRE_DEM();
    TempFolder folder;
    const auto made = folder / GetParam().file;
    // Translate returns an error text, so an empty string means the file was made.
    ASSERT_EQ(testing::Translate(DemPath(), made, GetParam().words), "");
    const auto heights = Imported(made);
    ASSERT_EQ(heights.size(), size_t(kCells));
    // Correlation allows for formats that store other numbers than the survey, such as the 8-bit
    // PNG with 147 to 298 metres already scaled to 0 to 255.
    EXPECT_GE(Correlation(heights, Imported(DemPath())), 0.99);
    for (float h : heights) ASSERT_TRUE(h >= 0.0f && h <= 255.0f) << h;
}

// The cases vary the container, the sample type and the size. GDAL's SRTMHGT format needs one of a
// few fixed sizes and takes its position from the file name, hence the 1201 x 1201 and the name
// N32W098. The larger GeoTIFF has to be shrunk to the 500 x 500 grid, whereas the survey's own 367
// x 359 cells are enlarged.
INSTANTIATE_TEST_SUITE_P(
    Formats, SurveyFormatTest,
    ::testing::Values(MadeFormat{"AsciiGrid", "dem.asc", {"-of", "AAIGrid"}},
                      MadeFormat{"ErdasImg", "dem.img", {"-of", "HFA"}},
                      MadeFormat{"Png16", "dem.png", {"-of", "PNG", "-ot", "UInt16"}},
                      MadeFormat{"Png8", "dem8.png", {"-of", "PNG", "-ot", "Byte", "-scale", "147", "298", "0", "255"}},
                      MadeFormat{"SrtmHgt", "N32W098.hgt", {"-of", "SRTMHGT", "-outsize", "1201", "1201"}},
                      MadeFormat{"UsgsDem", "dem.dem", {"-of", "USGSDEM"}},
                      MadeFormat{"LargerGeoTiff", "big.tif", {"-outsize", "1100", "1000", "-r", "bilinear"}},
                      MadeFormat{"DeflateGeoTiff", "deflate.tif", {"-co", "COMPRESS=DEFLATE"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The survey as a square of little-endian 16-bit levels, the way terrain tools write .r16.
TEST(RasterImport, RawSixteenOfAnySquareSize) {
    ORVALIS_REQUIRE_DEM();
    TempFolder folder;
    const Cells survey = testing::ReadCells(DemPath());
    // The file has no header, so its side can only come from its length; the survey is cut to 359
    // x 359 to make it square.
    const int side = std::min(survey.width, survey.height);
    std::string bytes;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Levels are hundredths of a metre, so 147 to 298 metres become 14700 to 29800, which
            // fits 16 bits. The cut keeps the leftmost columns.
            const auto level = static_cast<uint16_t>(survey.values[size_t(y) * survey.width + x] * 100.0f);
            bytes += static_cast<char>(level & 0xFF);
            bytes += static_cast<char>(level >> 8);
        }
    WriteBytes(folder / "dem.r16", bytes);
    const auto heights = Imported(folder / "dem.r16", {147.0 * 100, 298.0 * 100, std::nullopt});
    // The region names the same leftmost square. Leaving it out would select other columns, and
    // the pictures would be shifted against each other.
    const auto square = Imported(DemPath(), {147.0, 298.0, RasterRegion{0, 0, side, side}});
    ASSERT_EQ(heights.size(), size_t(kCells));
    EXPECT_GE(Correlation(heights, square), 0.999);
}

TEST(RasterImport, NodataHolesAreFilledFromTheirNeighbours) {
    ORVALIS_REQUIRE_DEM();
    TempFolder folder;
    Cells holes = testing::ReadCells(DemPath());
    // A failed read gives no values, and the loops below must not go on to build a raster from
    // that.
    ASSERT_FALSE(holes.values.empty());
    // Squares of 20 cells without data, and one row and one column of them across the whole raster.
    for (int y = 0; y < holes.height; ++y)
        for (int x = 0; x < holes.width; ++x)
            if ((x / 20 % 4 == 1 && y / 20 % 4 == 1) || x == 200 || y == 100)
                holes.values[size_t(y) * holes.width + x] = -32768.0f;
    // The value is declared as nodata in the file; that declaration is what tells a hole from very
    // low ground.
    testing::WriteTiff(folder / "holes.tif", holes, -32768.0, GDT_Int16);
    // The survey's lowest ground, 147 m, is height 60 here: a hole taken as ground would be far below.
    const auto filled = Imported(folder / "holes.tif", {100.0, 298.0, std::nullopt});
    const auto whole = Imported(DemPath(), {100.0, 298.0, std::nullopt});
    ASSERT_EQ(filled.size(), size_t(kCells));
    EXPECT_GE(Correlation(filled, whole), 0.99);
    // Height 55 is about 143 metres, which leaves resampling some 4 metres below the lowest
    // ground. A hole read as -32768 would be cut off at 0 and fail clearly.
    for (float h : filled) ASSERT_GT(h, 55.0f) << "a hole reached the heights";
}

TEST(RasterImport, RefusesARasterWithoutValidCells) {
    TempFolder folder;
    // All six cells carry the declared nodata value, so there is no lowest or highest ground to
    // build a range from.
    WriteBytes(folder / "empty.asc", "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n"
                                     "-9999 -9999 -9999\n-9999 -9999 -9999\n");
    LandscapeDocument doc;
    WriteHeight(doc, 2, 2, 7.0f);
    NullEditorHost host;
    auto imported = ImportHeights(doc, folder / "empty.asc", {}, host);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().description, "Cannot import empty.asc: it holds no cell with a valid value");
    EXPECT_EQ(doc.height(2, 2), 7.0f);
}

struct RefusedRaster {
    const char* name;
    const char* file;
    std::string bytes;
    HeightImportOptions options;
    std::string error;
};

class RefusedRasterTest : public ::testing::TestWithParam<RefusedRaster> {};

// The planted 7 shows that a refusal, at whatever check it happens, comes before anything is
// written to the document.
TEST_P(RefusedRasterTest, LeavesTheDocumentAsItWas) {
    TempFolder folder;
    WriteBytes(folder / GetParam().file, GetParam().bytes);
    LandscapeDocument doc;
    WriteHeight(doc, 2, 2, 7.0f);
    NullEditorHost host;
    auto imported = ImportHeights(doc, folder / GetParam().file, GetParam().options, host);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().description, GetParam().error);
    EXPECT_EQ(doc.height(2, 2), 7.0f);
}

// The header claims any size, but the body always holds the same eight values. With 60000 x 60000
// the text is 75 bytes long, a number the expected message repeats, so a change to this text
// changes that message.
std::string AsciiGrid(int columns, int rows) {
    return "ncols " + std::to_string(columns) + "\nnrows " + std::to_string(rows) +
           "\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3 4\n5 6 7 8\n";
}

// Each case gets past the other checks to reach its own. 70000 exceeds the side limit, while 60000
// keeps within it and fails on the bytes needed. The region starts at column 1 and is 2 wide, so
// it ends at 3 in a raster of 2 columns. Equal low and high leave no range. Six bytes are three
// levels, which form no square. The .r32 file has exactly the right size, so only the options
// given with it can be the reason.
INSTANTIATE_TEST_SUITE_P(
    Claims, RefusedRasterTest,
    ::testing::Values(RefusedRaster{"SideBeyondTheLimit",
                                    "wide.asc",
                                    AsciiGrid(70000, 2),
                                    {},
                                    "Cannot import wide.asc: it claims 70000 x 2 cells; a side holds 1 to 65536"},
                      RefusedRaster{
                          "MoreCellsThanBytes",
                          "huge.asc",
                          AsciiGrid(60000, 60000),
                          {},
                          "Cannot import huge.asc: it claims 60000 x 60000 cells, more than its 75 bytes can hold"},
                      RefusedRaster{"RegionOutside",
                                    "small.asc",
                                    AsciiGrid(2, 2),
                                    {std::nullopt, std::nullopt, RasterRegion{1, 0, 2, 2}},
                                    "Cannot import small.asc: the region 1,0,2,2 is not inside its 2 x 2 cells"},
                      RefusedRaster{"EmptyRange",
                                    "small.asc",
                                    AsciiGrid(2, 2),
                                    {5.0, 5.0, std::nullopt},
                                    "The height range 5 to 5 is empty: low must lie below high"},
                      RefusedRaster{"Raw16NotSquare",
                                    "odd.r16",
                                    std::string(6, '\0'),
                                    {},
                                    "A .r16 heightmap is a square of 16-bit levels; odd.r16 has 6 bytes"},
                      RefusedRaster{"Raw32WithRange",
                                    "in.r32",
                                    std::string(1000000, '\0'),
                                    {0.0, 1.0, std::nullopt},
                                    "A .r32 heightmap is taken as it is: low, high and region are for rasters"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RasterImport, RegionPicksPartOfTheSource) {
    ORVALIS_REQUIRE_DEM();
    TempFolder folder;
    // The window's words are x, y, width and height, in the same order as the RasterRegion below.
    ASSERT_EQ(testing::Translate(DemPath(), folder / "part.tif", {"-srcwin", "100", "50", "200", "200"}), "");
    // Both imports get the same metre range, so neither is stretched by its own lowest and highest
    // ground.
    const auto part = Imported(folder / "part.tif", {147.0, 298.0, std::nullopt});
    const auto region = Imported(DemPath(), {147.0, 298.0, RasterRegion{100, 50, 200, 200}});
    ASSERT_EQ(region.size(), size_t(kCells));
    // The kernel sees the cells around the region, which the cut-out file no longer has.
    EXPECT_GE(Correlation(region, part), 0.999);
}

TEST(RasterImport, OnlyRegularFilesAreRead) {
    TempFolder folder;
    // Opening a pipe for reading waits until someone writes to it, and here nobody does. The
    // import must refuse it by its file type, or this test would hang.
    ASSERT_EQ(mkfifo((folder / "pipe.tif").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.tif");
    LandscapeDocument doc;
    for (const char* name : {"pipe.tif", "folder.tif", "missing.tif"})
        EXPECT_FALSE(ImportHeights(doc, folder / name).ok()) << name;
}

struct RoundTrip {
    const char* name;
    const char* file;
    HeightImportOptions options;
};

class HeightRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(HeightRoundTripTest, GivesTheHeightsBackWithinOneSixteenBitStep) {
    TempFolder folder;
    LandscapeDocument doc;
    // The wave stays within 0 to 255, so the clamping in the 16-bit formats takes nothing away.
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            WriteHeight(doc, x, y, static_cast<float>(127.5 + 127.5 * std::sin(x * 0.031) * std::cos(y * 0.017)));
    ASSERT_TRUE(ExportHeights(doc, folder / GetParam().file).ok());
    const auto back = Imported(folder / GetParam().file, GetParam().options);
    ASSERT_EQ(back.size(), size_t(kCells));
    // One step is 255 / 65535, about 0.0039. Rounding to the nearest level costs at most half of
    // that, and the rest is room for float arithmetic and resampling.
    for (int i = 0; i < kCells; ++i) ASSERT_NEAR(back[i], doc.Landscape()[i].height, 255.0 / 65535.0) << i;
}

// The GeoTIFF needs the range 0 to 255 spelled out: without it the import would stretch the wave's
// own lowest and highest values to the ends, and these need not be exactly 0 and 255. The other
// two are read without options.
INSTANTIATE_TEST_SUITE_P(Formats, HeightRoundTripTest,
                         ::testing::Values(RoundTrip{"Raw16", "out.r16", {}},
                                           RoundTrip{"GeoTiff", "out.tif", {0.0, 255.0, std::nullopt}},
                                           RoundTrip{"Png16", "out.png", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both heights lie outside 0 to 255 and are exact as floats, so equality shows that this export
// neither clamps, scales nor rounds, unlike the 16-bit PNG.
TEST(RasterImport, GeoTiffExportHoldsTheHeightsAsStored) {
    TempFolder folder;
    LandscapeDocument doc;
    WriteHeight(doc, 3, 0, -12.25f);
    WriteHeight(doc, 0, 4, 1.0e6f);
    ASSERT_TRUE(ExportHeights(doc, folder / "out.tif").ok());
    const Cells back = testing::ReadCells(folder / "out.tif");
    // CellIndex assumes rows of kGrid cells, so the width has to be right before it is used on the
    // values read back.
    ASSERT_EQ(back.width, kGrid);
    ASSERT_EQ(back.height, kGrid);
    EXPECT_EQ(back.values[CellIndex(3, 0)], -12.25f);
    EXPECT_EQ(back.values[CellIndex(0, 4)], 1.0e6f);
}

} // namespace
} // namespace orvalis::editor

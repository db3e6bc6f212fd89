/*
 * Checks how a height becomes a 16-bit grey pixel and how the 500 by 500 grid is sampled down to
 * 128 by 128, with the single-pixel conversion as the yardstick for the whole map.
 */
#include "viewer/world/MapPixels.h"

#include <gtest/gtest.h>

#include "shared/Package.h"

namespace orvalis::viewer {
namespace {

TEST(MapPixelsTest, WhiteAndMidGrey) {
    EXPECT_EQ(MapPixelForHeight(255.0f), 0xFFFF);
    // The bits split 5-6-5 into 15, 31 and 15: 128 * 31 / 255 = 15.56 and 128 * 63 / 255 = 31.6,
    // both rounded down.
    EXPECT_EQ(MapPixelForHeight(128.0f), 0x7BEF);
    EXPECT_EQ(MapPixelForHeight(0.0f), 0x0000);
    const std::vector<uint16_t> white = ComputeMapPixels(std::vector<float>(kCellCount, 255.0f));
    ASSERT_EQ(white.size(), 128u * 128u);
    for (uint16_t p : white) ASSERT_EQ(p, 0xFFFF);
}

TEST(MapPixelsTest, LastColumnsAndRowsRepeatTheGridEdge) {
    // Each column of the grid carries its own grey level: x mod 256.
    std::vector<float> columns(kCellCount), rows(kCellCount);
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x) {
            columns[size_t(x + 500 * y)] = float(x % 256);
            rows[size_t(x + 500 * y)] = float(y % 256);
        }
    const std::vector<uint16_t> byColumn = ComputeMapPixels(columns), byRow = ComputeMapPixels(rows);
    struct Case {
        int pixel, grid;
    };
    // Pixels step four cells, so 124 reads cell 496, while 125 would reach 500 and is held at 499.
    for (const Case c : {Case{124, 496}, Case{125, 499}, Case{126, 499}, Case{127, 499}, Case{1, 4}}) {
        EXPECT_EQ(byColumn[size_t(c.pixel + 128 * 60)], MapPixelForHeight(float(c.grid % 256))) << c.pixel;
        EXPECT_EQ(byRow[size_t(60 + 128 * c.pixel)], MapPixelForHeight(float(c.grid % 256))) << c.pixel;
    }
    // Levels 240 and 243 differ in green alone, 59 against 60; if they packed alike, the cases
    // above could not tell cell 496 from 499.
    EXPECT_NE(MapPixelForHeight(float(496 % 256)), MapPixelForHeight(float(499 % 256)));
}

} // namespace
} // namespace orvalis::viewer

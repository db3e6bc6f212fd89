#include "editor/texture/TileWriter.h"

#include <chrono>
#include <fstream>
#include <future>

#include <gtest/gtest.h>

#include "editor/texture/tests/TestSupport.h"

namespace orvalis::editor {
namespace {

namespace fs = std::filesystem;

// A texel image whose every texel is coloured after the tile it lies in, written column by column
// as the synthesis would write it.
class TileWriterTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directory(folder()); }
    fs::path folder() const { return program_.path() / "hills"; }
    bool TileExists(int x, int y) const { return fs::exists(folder() / TileFileName(x, y)); }
    void ColourColumns(int first, int end) {
        for (int j = 0; j < kTextureSide; ++j)
            for (int i = first; i < end; ++i)
                texels_.at(i, j) = Texel{.blue = 200, .green = uint8_t(j / kTileSide), .red = uint8_t(i / kTileSide)};
    }
    // Colours columns [first, end) and tells the writer of each.
    void Finish(TileWriter& writer, int first, int end) {
        ColourColumns(first, end);
        for (int i = first; i < end; ++i) writer.ColumnDone(i);
    }

    test::TempFolder program_;
    TexelImage texels_;
};

TEST_F(TileWriterTest, AColumnOfTilesIsWrittenOnceAllItsTexelsAreDone) {
    TileWriter writer(texels_, folder());
    Finish(writer, 0, 300); // tile column 0 and part of column 1
    ASSERT_TRUE(writer.WaitForTile(0, 15));
    for (int y = 0; y < kTilesPerSide; ++y) EXPECT_TRUE(TileExists(0, y)) << "tile 0-" << y;
    EXPECT_FALSE(TileExists(1, 0)) << "a tile was written before its texels were done";

    Finish(writer, 300, kTextureSide);
    ASSERT_TRUE(writer.WaitForTile(15, 15));
    const auto tile = test::ReadBmp(folder() / TileFileName(3, 7));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->pixel(0, 0), (test::BmpPicture::Rgb{3, 7, 200}));
    const auto corner = test::ReadBmp(folder() / TileFileName(15, 15));
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->pixel(159, 159), (test::BmpPicture::Rgb{15, 15, 200}));
    EXPECT_EQ(corner->pixel(160, 0), (test::BmpPicture::Rgb{0, 0, 0})) << "beyond the texture is black";
}

TEST_F(TileWriterTest, TheFolderIsPreparedOnlyWhenTheFirstTileIsDue) {
    std::ofstream(folder() / "old.bmp") << "an earlier render's";
    {
        TileWriter writer(texels_, folder());
        Finish(writer, 0, 100);
    } // stopped before any tile was due
    EXPECT_TRUE(fs::exists(folder() / "old.bmp"));
    TileWriter writer(texels_, folder());
    Finish(writer, 0, kTileSide);
    ASSERT_TRUE(writer.WaitForTile(0, 0));
    EXPECT_FALSE(fs::exists(folder() / "old.bmp"));
}

TEST_F(TileWriterTest, TheFirstTileThatCannotBeWrittenEndsTheWriting) {
    fs::create_directory(folder() / TileFileName(0, 3)); // a folder in the tile's place stays
    TileWriter writer(texels_, folder());
    Finish(writer, 0, kTextureSide);
    EXPECT_TRUE(writer.WaitForTile(0, 2));
    EXPECT_FALSE(writer.WaitForTile(0, 3));
    EXPECT_FALSE(writer.WaitForTile(15, 15));
    EXPECT_TRUE(TileExists(0, 2));
    EXPECT_TRUE(fs::is_directory(folder() / TileFileName(0, 3)));
    EXPECT_FALSE(TileExists(0, 4));
    EXPECT_FALSE(TileExists(1, 0));
}

TEST_F(TileWriterTest, WithoutAFolderNoTileIsWritten) {
    TileWriter writer(texels_, {});
    Finish(writer, 0, kTileSide);
    EXPECT_FALSE(writer.WaitForTile(0, 0));
    writer.BeforeColouring(kTextureSide - 1); // the writing has ended: nothing holds the synthesis back
}

TEST_F(TileWriterTest, HoldsTheSynthesisBackUntilTheWritingCatchesUp) {
    TileWriter writer(texels_, folder());
    const int aheadColumn = kTileSide * (TileWriter::kColumnsAhead + 1);
    writer.BeforeColouring(aheadColumn - 1); // as far ahead as it may be: no wait
    auto held = std::async(std::launch::async, [&] { writer.BeforeColouring(aheadColumn); });
    EXPECT_EQ(held.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the synthesis went on with no tile written";
    Finish(writer, 0, kTileSide);
    EXPECT_EQ(held.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(writer.WaitForTile(0, 15));
}

} // namespace
} // namespace orvalis::editor

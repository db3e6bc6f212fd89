#include "editor/texture/TileWriter.h"

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "editor/texture/tests/TestSupport.h"

namespace orvalis::editor {
namespace {

namespace fs = std::filesystem;

// A texel image whose every texel is coloured after the tile it lies in, written column by column
// as the synthesis would write it; the writer writes with the test's number of threads.
class TileWriterTest : public ::testing::TestWithParam<unsigned> {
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

    std::unique_ptr<TileWriter> MakeWriter(std::filesystem::path folder) {
        return std::make_unique<TileWriter>(texels_, std::move(folder), GetParam());
    }

    test::TempFolder program_;
    TexelImage texels_;
};

TEST_P(TileWriterTest, AColumnOfTilesIsWrittenOnceAllItsTexelsAreDone) {
    auto made = MakeWriter(folder());
    TileWriter& writer = *made;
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

TEST_P(TileWriterTest, TheFolderIsPreparedBeforeTheFirstTile) {
    std::ofstream(folder() / "old.bmp") << "an earlier render's";
    std::ofstream(folder() / "notes.txt") << "the user's";
    auto made = MakeWriter(folder());
    TileWriter& writer = *made;
    Finish(writer, 0, kTileSide);
    ASSERT_TRUE(writer.WaitForTile(0, 0));
    EXPECT_FALSE(fs::exists(folder() / "old.bmp"));
    EXPECT_TRUE(fs::exists(folder() / "notes.txt"));
}

TEST_P(TileWriterTest, TheFirstTileThatCannotBeWrittenEndsTheWriting) {
    // Folders in two tiles' places stay; the first in writing order is the one reported.
    fs::create_directory(folder() / TileFileName(0, 3));
    fs::create_directory(folder() / TileFileName(0, 6));
    auto made = MakeWriter(folder());
    TileWriter& writer = *made;
    Finish(writer, 0, kTextureSide);
    EXPECT_TRUE(writer.WaitForTile(0, 2));
    const Result<void> failed = writer.WaitForTile(0, 3);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().description.find(TileFileName(0, 3)), std::string::npos) << failed.error().description;
    EXPECT_FALSE(writer.WaitForTile(15, 15));
    EXPECT_TRUE(TileExists(0, 2));
    EXPECT_TRUE(fs::is_directory(folder() / TileFileName(0, 3)));
    // As if written in turn: nothing after the failure, whatever other threads had in hand.
    for (int y = 4; y < kTilesPerSide; ++y) {
        if (y != 6) {
            EXPECT_FALSE(TileExists(0, y)) << "tile 0-" << y;
        }
    }
    EXPECT_FALSE(TileExists(1, 0));
}

TEST_P(TileWriterTest, WithoutAFolderNoTileIsWritten) {
    auto made = MakeWriter({});
    TileWriter& writer = *made;
    Finish(writer, 0, kTileSide);
    EXPECT_FALSE(writer.WaitForTile(0, 0));
    writer.BeforeColouring(kTextureSide - 1); // the writing has ended: nothing holds the synthesis back
}

TEST_P(TileWriterTest, HoldsTheSynthesisBackUntilTheWritingCatchesUp) {
    auto made = MakeWriter(folder());
    TileWriter& writer = *made;
    const int aheadColumn = kTileSide * (TileWriter::kColumnsAhead + 1);
    writer.BeforeColouring(aheadColumn - 1); // as far ahead as it may be: no wait
    auto held = std::async(std::launch::async, [&] { writer.BeforeColouring(aheadColumn); });
    EXPECT_EQ(held.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the synthesis went on with no tile written";
    Finish(writer, 0, kTileSide);
    EXPECT_EQ(held.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(writer.WaitForTile(0, 15));
}

INSTANTIATE_TEST_SUITE_P(Threads, TileWriterTest, ::testing::Values(1u, 4u),
                         [](const auto& info) { return "Writers" + std::to_string(info.param); });

TEST(TileWritingThreads, OnePerTwoProcessorsFromOneToFour) {
    EXPECT_EQ(TileWritingThreads(1), 1u);
    EXPECT_EQ(TileWritingThreads(3), 1u);
    EXPECT_EQ(TileWritingThreads(5), 2u);
    EXPECT_EQ(TileWritingThreads(64), 4u);
}

} // namespace
} // namespace orvalis::editor

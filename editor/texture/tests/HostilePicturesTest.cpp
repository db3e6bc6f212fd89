// Where the texture render reads and writes pictures: a palette that claims more than it holds,
// is cut short or is no file is refused within 100 MB of a clean load; a tile is never written
// over something that is not a file, and a write cut short leaves no short tile behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "editor/texture/PaletteSurface.h"
#include "editor/texture/TileFiles.h"
#include "shared/pictures/PictureDecoding.h"
#include "shared/testing/HostilePictures.h"
#include "shared/testing/ResourceLimits.h"

namespace orvalis::editor {
namespace {

namespace fs = std::filesystem;
using orvalis::testing::HostilePicture;
using orvalis::testing::PictureKind;

void LoadAGoodPalette() {
    test::TempFolder folder;
    const auto file = folder.path() / "good.bmp";
    orvalis::testing::PlaceHostilePicture(
        {"good", PictureKind::Bytes, [] { return orvalis::testing::TileBytes(); }, ""}, file);
    (void)PaletteSurface::Load(file.string());
}

class HostilePicturesTest : public ::testing::TestWithParam<HostilePicture> {};

TEST_P(HostilePicturesTest, PaletteIsRefusedWithinAHundredMegabytesOfACleanLoad) {
    test::TempFolder folder;
    const auto file = folder.path() / "palette.bmp";
    ASSERT_TRUE(orvalis::testing::PlaceHostilePicture(GetParam(), file));
    // The reason is the shared decoder's (a load that ran out of memory under the limit would
    // give another): the render then fails with its one message.
    const auto outcome =
        orvalis::testing::RunInChildWithin(100 * orvalis::testing::kMegabyte, 60, LoadAGoodPalette, [&] {
            if (PaletteSurface::ForSlot(2, file.string())) return std::string("loaded");
            auto picture = LoadPicture(file);
            return picture ? std::string("decoded") : picture.error().description;
        });
    EXPECT_TRUE(outcome.finished) << "stopped by its time limit";
    const std::string& refusal = GetParam().refusal;
    EXPECT_EQ(outcome.said, refusal == "File not found" ? refusal : file.string() + " " + refusal);
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePicturesTest, ::testing::ValuesIn(orvalis::testing::HostilePictureClasses()),
                         [](const auto& info) { return std::string(info.param.name); });

class HostileTileTargetTest : public ::testing::TestWithParam<HostilePicture> {};

TEST_P(HostileTileTargetTest, IsRefusedAndLeftAsItIs) {
    test::TempFolder folder;
    const auto file = folder.path() / TileFileName(3, 4);
    ASSERT_TRUE(orvalis::testing::PlaceHostilePicture(GetParam(), file));
    const auto texels = std::make_unique<TexelImage>();
    orvalis::testing::ScopedMemoryLimit limits(100 * orvalis::testing::kMegabyte, 60);
    EXPECT_FALSE(SaveTextureTile(*texels, 3, 4, file));
    struct stat info {};
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    switch (GetParam().kind) {
    case PictureKind::Fifo:
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        break;
    case PictureKind::Folder:
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        break;
    case PictureKind::Device:
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ(fs::read_symlink(file), "/dev/zero");
        break;
    case PictureKind::Bytes:
        break;
    }
    EXPECT_EQ(folder.entries(), (std::set<std::string>{TileFileName(3, 4)})) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Targets, HostileTileTargetTest, ::testing::ValuesIn(orvalis::testing::FilesThatAreNotFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// A render stopped in the middle of a tile (here: the file-size limit cuts the write at 100,000
// bytes) leaves the earlier tile whole and no short one.
TEST(HostileTileWriteTest, AWriteCutShortLeavesTheEarlierTileWhole) {
    test::TempFolder folder;
    const auto file = folder.path() / TileFileName(0, 7);
    const auto texels = std::make_unique<TexelImage>();
    texels->at(0, kTileSide * 7 + 10).blue = 99;
    ASSERT_TRUE(SaveTextureTile(*texels, 0, 7, file));
    const std::string earlier = orvalis::testing::ReadBytes(file);
    const auto outcome = orvalis::testing::RunInChildWithin(100 * orvalis::testing::kMegabyte, 60, {}, [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &small);
        texels->at(0, kTileSide * 7 + 10).blue = 0; // the later render's tile differs
        return SaveTextureTile(*texels, 0, 7, file) ? std::string("saved") : std::string("failed");
    });
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.said, "failed");
    EXPECT_EQ(earlier.size(), 54u + 256u * 256u * 3u);
    EXPECT_EQ(orvalis::testing::ReadBytes(file), earlier);
    EXPECT_EQ(folder.entries(), (std::set<std::string>{TileFileName(0, 7)})) << "no temporary file is left";
}

} // namespace
} // namespace orvalis::editor

/*
 * Checks how texture tiles are named, where their folder is looked up, how that folder is cleared
 * before a render and what a saved tile holds. The cases that touch the disk each make their own
 * TempFolder, so none depends on another's files or on the order of running. Results are read back
 * from the disk: folder contents after a preparation, and a saved bitmap both through the test
 * reader and through Qt.
 */
#include "editor/texture/TileFiles.h"

#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "editor/texture/tests/TestSupport.h"
#include "shared/AtomicFile.h"

namespace orvalis::editor {
namespace {

namespace fs = std::filesystem;

TEST(TileFilesTest, NamesAreLowerCaseWithTwoDigits) {
    EXPECT_EQ(TileFileName(0, 7), "texturemap00-07.bmp");
    EXPECT_EQ(TileFileName(3, 15), "texturemap03-15.bmp");
    EXPECT_EQ(TileFileName(15, 0), "texturemap15-00.bmp");
}

struct NameCase {
    const char* name;
    bool accepted;
};

TEST(TileFilesTest, OnlyPlainFolderNamesAreAccepted) {
    // A backslash is refused even on systems where it is an ordinary character in a name.
    // "..hills" passes because only the whole names "." and ".." refer to another folder.
    const NameCase cases[] = {{"hills", true}, {"noname", true}, {"my hills", true}, {"..hills", true},
                              {"", false},     {".", false},     {"..", false},      {"a/b", false},
                              {"/etc", false}, {"a\\b", false},  {"..\\..", false},  {"hills/", false}};
    for (const auto& c : cases) EXPECT_EQ(IsSingleFolderName(c.name), c.accepted) << '"' << c.name << '"';
}

TEST(TileFilesTest, TexFolderIsFoundIgnoringCase) {
    test::TempFolder program;
    fs::create_directory(program.path() / "Tex");
    fs::create_directory(program.path() / "Tex" / "Hills");
    EXPECT_EQ(TileFolder(program.path(), "hills"), program.path() / "Tex" / "Hills");
    // "dunes" is not on disk, so its name is appended as given; the "Tex" part still takes the
    // spelling found on disk.
    EXPECT_EQ(TileFolder(program.path(), "dunes"), program.path() / "Tex" / "dunes");
}

TEST(TileFilesTest, NoTexFolderGivesNoTileFolder) {
    test::TempFolder program;
    // An empty path, not an error, tells the caller that there is no tex folder.
    EXPECT_TRUE(TileFolder(program.path(), "hills").empty());
}

TEST(TileFilesTest, PreparationCreatesOnlyTheLastLevel) {
    test::TempFolder program;
    (void)PrepareTileFolder(program.path() / "tex" / "hills"); // fails: there is no tex folder
    EXPECT_FALSE(fs::exists(program.path() / "tex"));
    fs::create_directory(program.path() / "tex");
    ASSERT_TRUE(PrepareTileFolder(program.path() / "tex" / "hills"));
    EXPECT_TRUE(fs::is_directory(program.path() / "tex" / "hills"));
}

TEST(TileFilesTest, PreparationDeletesEveryBitmapAndNothingElse) {
    test::TempFolder program;
    const fs::path folder = program.path() / "hills";
    // A folder whose name ends like a bitmap's: it must survive. Making it also makes the "hills"
    // folder above it.
    fs::create_directories(folder / "sub.bmp");
    // "OLD.BMP" checks that case is ignored, and "bmp" that a name without an extension is kept.
    for (const char* name : {"texturemap00-00.bmp", "holiday.bmp", "OLD.BMP", "notes.txt", "bmp"})
        std::ofstream(folder / name) << "x";
    ASSERT_TRUE(PrepareTileFolder(folder));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no set order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"bmp", "notes.txt", "sub.bmp"}));
}

TEST(TileFilesTest, PreparationSweepsWhatAKilledRenderLeftHalfWritten) {
    test::TempFolder program;
    const fs::path folder = program.path() / "hills";
    fs::create_directory(folder);
    const std::string stale = AtomicTemporaryStem(TileFileName(3, 7)) + "0badf00d.tmp";
    // Same suffix as the stale tile, but the stem comes from a name that is no tile's, so the
    // sweep must leave it.
    const std::string notATile = AtomicTemporaryStem("notes.txt") + "0badf00d.tmp";
    for (const std::string& name : {stale, notATile}) std::ofstream(folder / name) << "half";
    ASSERT_TRUE(PrepareTileFolder(folder));
    EXPECT_FALSE(fs::exists(folder / stale));
    EXPECT_TRUE(fs::exists(folder / notATile));
}

TEST(TileFilesTest, BitmapIsUncompressed24BitOf256Square) {
    test::TempFolder folder;
    const auto texels = std::make_unique<TexelImage>();
    // Tile (2, 1): its top-left and bottom-right pixels.
    texels->at(2 * kTileSide, kTileSide) = {.blue = 3, .red = 200};
    // Tile (2, 1) covers columns 512 to 767 and rows 256 to 511, so this is texel (767, 511).
    texels->at(3 * kTileSide - 1, 2 * kTileSide - 1) = {.green = 77};
    ASSERT_TRUE(SaveTextureTile(*texels, 2, 1, folder.path() / "t.bmp"));
    const auto bmp = test::ReadBmp(folder.path() / "t.bmp");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width, 256);
    EXPECT_EQ(bmp->height, 256);
    EXPECT_EQ(bmp->bitsPerPixel, 24);
    EXPECT_EQ(bmp->compression, 0u);
    // 54 bytes of headers, then rows of 768 bytes, which need no padding as 768 is a multiple of
    // 4: 196662 bytes in all.
    EXPECT_EQ(bmp->bytes.size(), 54u + 256u * 256u * 3u);
    EXPECT_EQ(bmp->pixel(0, 0), (test::BmpPicture::Rgb{200, 0, 3}));
    EXPECT_EQ(bmp->pixel(255, 255), (test::BmpPicture::Rgb{0, 77, 0}));
    // Qt reads it the same way.
    const QImage image(QString::fromStdString((folder.path() / "t.bmp").string()));
    EXPECT_EQ(image.pixel(0, 0), qRgb(200, 0, 3));
}

TEST(TileFilesTest, SaveIntoMissingFolderFails) {
    test::TempFolder folder;
    EXPECT_FALSE(SaveTextureTile(TexelImage(), 0, 0, folder.path() / "missing" / "t.bmp"));
}

} // namespace
} // namespace orvalis::editor

/*
 * Checks how encoded pictures become texture images and how textures keep their pixel format.
 * Small pictures are built in memory, encoded and passed to PrepareTextureImage, while the file
 * tests go through LoadTextureImageFile and its error numbers. A parameterised test creates
 * textures on an offscreen device to compare requested and kept formats. Another loads bundled,
 * fixture and generated pictures and expects their own size back.
 */
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QBuffer>

#include "GlTestSupport.h"
#include "shared/testing/HostilePictures.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/TextureImageLoader.h"

namespace orvalis::viewer {
namespace {

// QBuffer writes straight into `bytes`, so the encoded file can be copied out as soon as save
// returns, without touching the disk.
std::vector<uint8_t> Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

// Four different colours, with red and green above blue and magenta, let a single pixel show a
// flip or a channel swap. The magenta corner also serves as the colour to key out.
QImage TwoByTwo() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, 0xFFFF0000);
    image.setPixel(1, 0, 0xFF00FF00);
    image.setPixel(0, 1, 0xFF0000FF);
    image.setPixel(1, 1, 0xFFFF00FF);
    return image;
}

// An old-style run-length TGA without footer: 2 × 2, 24 bits, bottom-up, one run of four blue pixels.
std::vector<uint8_t> RunLengthTga() {
    std::vector<uint8_t> tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    tga.insert(tga.end(), {0x83, 0xFF, 0x00, 0x00}); // run of 4, BGR = blue
    return tga;
}

TEST(TextureImageLoaderTest, DecodesBitmapJpegAndRunLengthTga) {
    // The zeros ask for no particular width, height, format or colour key, so the picture's own
    // size is kept and the format follows from the picture.
    auto bmp = PrepareTextureImage(Encoded(TwoByTwo(), "BMP"), 0, 0, 0, 0);
    ASSERT_TRUE(bmp.ok());
    // The top right pixel is green. A vertical flip would put magenta here and a horizontal one
    // red.
    EXPECT_EQ(bmp->argb.pixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(bmp->format, SurfaceFormat::X8R8G8B8) << "a bitmap without alpha keeps no alpha";

    QImage grey(16, 16, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    auto jpeg = PrepareTextureImage(Encoded(grey, "JPEG"), 0, 0, 0, 0);
    ASSERT_TRUE(jpeg.ok());
    // JPEG is lossy, so the grey may come back slightly off 128; a tolerance of 3 allows for that.
    EXPECT_NEAR(qRed(jpeg->argb.pixel(8, 8)), 128, 3);

    auto tga = PrepareTextureImage(RunLengthTga(), 0, 0, 0, 0);
    ASSERT_TRUE(tga.ok());
    EXPECT_EQ(tga->argb.size(), QSize(2, 2));
    // Swapped red and blue channels would give 0xFFFF0000 here.
    EXPECT_EQ(tga->argb.pixel(0, 0), 0xFF0000FFu);
}

TEST(TextureImageLoaderTest, AppliesSizeFormatAndColourKey) {
    // Size, format and key are given together, so the 2 × 2 picture is stretched to 8 × 4 and its
    // magenta made transparent. A1R5G5B5 has a single alpha bit, which is enough for the two
    // values expected below, 0 and 255.
    auto keyed = PrepareTextureImage(Encoded(TwoByTwo(), "BMP"), 8, 4, SurfaceFormat::A1R5G5B5, 0xFFFF00FF);
    ASSERT_TRUE(keyed.ok());
    EXPECT_EQ(keyed->argb.size(), QSize(8, 4));
    EXPECT_EQ(keyed->format, SurfaceFormat::A1R5G5B5);
    EXPECT_EQ(qAlpha(keyed->argb.pixel(7, 3)), 0) << "the magenta corner is transparent";
    // The red corner does not match the key and must stay opaque. Both pixels checked are
    // outermost corners, as far as possible from the borders between the stretched colours.
    EXPECT_EQ(qAlpha(keyed->argb.pixel(0, 0)), 255);
}

TEST(TextureImageLoaderTest, MissingAndUnreadableFilesAreErrors) {
    testing::TempFolder folder;
    auto missing = LoadTextureImageFile(folder.path() / "none.bmp", 0, 0, 0, 0);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().number, DeviceResult::NotFound);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loader opens it. An existing file that cannot be decoded must give a
    // different error from a missing one.
    std::ofstream(folder.path() / "junk.bmp") << "not a picture";
    auto junk = LoadTextureImageFile(folder.path() / "junk.bmp", 0, 0, 0, 0);
    ASSERT_FALSE(junk.ok());
    EXPECT_EQ(junk.error().number, DeviceResult::InvalidData);
}

struct FormatCase {
    const char* name;
    int32_t requested;
    int32_t keptWithoutCompression; // what the texture holds when the GL offers no DXT1
};

class TextureFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TextureFormatTest, TexturesKeepTheFormatTheyWereAskedFor) {
    auto gl = testing::MakeOffscreenDevice(8, 8);
    ASSERT_NE(gl.device, nullptr);
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    // `texture` is declared after `gl` and is therefore destroyed first, while the device still
    // exists.
    auto texture = gl.device->CreateTexture(TextureImage{image, GetParam().requested});
    ASSERT_TRUE(texture.ok());
    // DXT1 is expected back only when it was requested and the device reports support. A DXT1
    // request without support must give X8R8G8B8; for the other cases the kept format equals the
    // requested one.
    const bool dxt1 = GetParam().requested == SurfaceFormat::DXT1 && gl.device->GetDeviceCaps().compressedDxt1;
    EXPECT_EQ((*texture)->Format(), dxt1 ? SurfaceFormat::DXT1 : GetParam().keptWithoutCompression);
    EXPECT_EQ((*texture)->Width(), 8);
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureFormatTest,
                         ::testing::Values(FormatCase{"R5G6B5", SurfaceFormat::R5G6B5, SurfaceFormat::R5G6B5},
                                           FormatCase{"A1R5G5B5", SurfaceFormat::A1R5G5B5, SurfaceFormat::A1R5G5B5},
                                           FormatCase{"X8R8G8B8", SurfaceFormat::X8R8G8B8, SurfaceFormat::X8R8G8B8},
                                           FormatCase{"A8R8G8B8", SurfaceFormat::A8R8G8B8, SurfaceFormat::A8R8G8B8},
                                           FormatCase{"DXT1", SurfaceFormat::DXT1, SurfaceFormat::X8R8G8B8}),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt decodes a 16-bit PNG into 64-bit pixels: its allocation limit leaves room for them.
TEST(TextureImageLoaderTest, DecodesSixteenBitPng) {
    QImage deep(1024, 1024, QImage::Format_RGBA64); // 8 MB decoded, twice what 32-bit pixels take
    deep.fill(QColor(10, 200, 30));
    auto png = PrepareTextureImage(Encoded(deep, "PNG"), 0, 0, 0, 0);
    ASSERT_TRUE(png.ok()) << png.error().description;
    EXPECT_EQ(png->argb.size(), QSize(1024, 1024));
    // PNG is lossless, so the comparison is exact: 8-bit values widened to 16 bits must come back
    // unchanged. qRgb sets full alpha, which makes the expected value 0xFF0AC81E.
    EXPECT_EQ(png->argb.pixel(512, 512), qRgb(10, 200, 30));
}

// Every picture the bundled content and the fixtures hold loads through the shared decoder at its
// own size: the sky's four formats (JPEG, BMP, a TGA without footer), the mesh fixtures' TGA, a
// PNG; and so do made pictures whose header the size check must read rightly.
struct SoundPicture {
    const char* name;
    std::filesystem::path file; // made from `bytes` in a temporary folder when they are given
    // Always positive, even where the header is not: the top-down bitmap states a height of -2 and
    // must load as 3 × 2.
    QSize size;
    // Left empty for pictures that already exist on disk. An empty std::function tests as false,
    // and that is how the test tells the two kinds apart.
    std::function<std::string()> bytes = {};
};

const std::filesystem::path kDistTex = std::filesystem::path(ORVALIS_DIST_DIR) / "tex";
const std::filesystem::path kFixtures = ORVALIS_FIXTURES_DIR;

// A 24-bit bitmap of 3 × 2 whose negative height says its rows run top-down.
std::string TopDownBitmap() { return orvalis::testing::hostile::BmpClaiming(3, -2, 54 + 2 * 12); }

std::string ColourMappedTga() {
    using namespace orvalis::testing::hostile;
    // The same 64 × 64 goes to both helpers, so the amount of data agrees with the size the header
    // claims. Change them together.
    return ColourMappedTgaClaiming(64, 64, WholeColourMappedTgaBytes(64, 64));
}

class SoundPictureTest : public ::testing::TestWithParam<SoundPicture> {};

TEST_P(SoundPictureTest, LoadsAtItsOwnSize) {
    const SoundPicture& picture = GetParam();
    testing::TempFolder folder;
    std::filesystem::path file = picture.file;
    if (picture.bytes) {
        file = folder.path() / picture.file;
        // Binary mode keeps newline bytes from being translated on Windows, and the temporary
        // stream closes the file before it is loaded.
        std::ofstream(file, std::ios::binary) << picture.bytes();
    } else if (file.string().starts_with(kFixtures.string()) && !std::filesystem::is_directory(kFixtures)) {
        // Skips only when the whole fixtures folder is absent. A single picture missing from an
        // existing folder, or a missing bundled picture, still fails the test.
        GTEST_SKIP() << "shared fixtures not found at " << kFixtures
                     << " (the shared fixtures folder lies beside the checkout)";
    }
    auto image = LoadTextureImageFile(file, 0, 0, SurfaceFormat::Unknown, 0);
    ASSERT_TRUE(image.ok()) << image.error().description;
    EXPECT_EQ(image->argb.size(), picture.size);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SoundPictureTest,
                         ::testing::Values(SoundPicture{"sky_jpeg", kDistTex / "sky0090.jpg", QSize(512, 512)},
                                           SoundPicture{"sky_bmp", kDistTex / "sky180270.bmp", QSize(512, 512)},
                                           SoundPicture{"sky_tga", kDistTex / "sky270360.tga", QSize(512, 512)},
                                           SoundPicture{"fixture_tga", kFixtures / "x" / "top.tga", QSize(256, 256)},
                                           SoundPicture{"fixture_png", kFixtures / "x" / "test.png", QSize(512, 512)},
                                           SoundPicture{"top_down_bmp", "top-down.bmp", QSize(3, 2), TopDownBitmap},
                                           SoundPicture{"colour_mapped_tga", "mapped.tga", QSize(64, 64),
                                                        ColourMappedTga}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::viewer

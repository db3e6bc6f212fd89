/*
 * Pins down how a palette picture becomes a surface of packed 32-bit pixels. Surfaces come from a
 * slot with an empty path, from an image in memory and from picture files written to a private
 * folder. Some expected pixels are built with PackColour, others are written as literal numbers,
 * so the byte order is fixed independently of the packing function.
 */
#include "editor/texture/PaletteSurface.h"

#include <fstream>

#include <gtest/gtest.h>

#include "editor/texture/TexelColour.h"
#include "editor/texture/tests/TestSupport.h"

namespace orvalis::editor {
namespace {

struct SlotColour {
    int slot;
    uint8_t r, g, b;
};

TEST(PaletteSurfaceTest, EmptyPathGivesPlainSlotSurface) {
    const SlotColour cases[] = {{0, 255, 255, 255}, {1, 255, 192, 192}, {2, 255, 224, 192},
                                {3, 255, 255, 192}, {4, 192, 255, 192}, {5, 192, 255, 255}};
    for (const auto& c : cases) {
        const auto surface = PaletteSurface::ForSlot(c.slot, "");
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->width(), 153);
        EXPECT_EQ(surface->height(), 177);
        EXPECT_EQ(surface->pixel(0, 0), PackColour(c.r, c.g, c.b)) << "slot " << c.slot;
        // The opposite corner of 153 × 177 must have the same colour, so the fill has to reach the
        // last column and row.
        EXPECT_EQ(surface->pixel(152, 176), PackColour(c.r, c.g, c.b)) << "slot " << c.slot;
    }
}

TEST(PaletteSurfaceTest, PixelsAreBgrPackedAtNaturalSize) {
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    image.setPixel(99, 59, qRgb(10, 20, 30));
    const auto surface = PaletteSurface::FromImage(image);
    EXPECT_EQ(surface.width(), 100);
    EXPECT_EQ(surface.height(), 60);
    EXPECT_EQ(surface.pixel(0, 0), 0x00030201u);
    // Red sits in the low byte: 10, 20, 30 are 0x0A, 0x14, 0x1E, which pack to 0x001E140A with the
    // top byte zero.
    EXPECT_EQ(surface.pixel(99, 59), 0x001E140Au);
}

TEST(PaletteSurfaceTest, DecodesBitmapPngAndJpegAtNaturalSize) {
    test::TempFolder folder;
    for (const char* name : {"p.bmp", "p.png", "p.jpg"}) {
        const auto path = test::WritePlainPicture(folder.path() / name, 100, 60, QColor(200, 40, 90));
        const auto surface = PaletteSurface::Load(path);
        ASSERT_TRUE(surface) << name;
        EXPECT_EQ(surface->width(), 100) << name;
        EXPECT_EQ(surface->height(), 60) << name;
        // JPEG is lossy, so red (component 1) may differ by up to 4 from 200.
        EXPECT_NEAR(GetColourComponent(surface->pixel(50, 30), 1), 200, 4) << name;
    }
}

TEST(PaletteSurfaceTest, DecodesGif) {
    // A 1 × 1 GIF whose only colour is red.
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    test::TempFolder folder;
    const auto path = folder.path() / "red.gif";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // Load opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
    const auto surface = PaletteSurface::Load(path.string());
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->width(), 1);
    EXPECT_EQ(surface->pixel(0, 0), PackColour(255, 0, 0));
}

TEST(PaletteSurfaceTest, MissingOrUndecodableFileGivesNothing) {
    test::TempFolder folder;
    const auto garbage = folder.path() / "garbage.jpg";
    std::ofstream(garbage) << "not a picture";
    EXPECT_FALSE(PaletteSurface::Load((folder.path() / "missing.bmp").string()));
    EXPECT_FALSE(PaletteSurface::Load(garbage.string()));
    // A path that cannot be decoded gives no surface; the slot's plain colour stands in for an
    // empty path, not for a failed load.
    EXPECT_FALSE(PaletteSurface::ForSlot(3, garbage.string()));
}

} // namespace
} // namespace orvalis::editor

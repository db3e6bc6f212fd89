/*
 * Checks the picture made from a preview image, both in memory and saved as a PNG. The preview's
 * colours must come through unchanged except where a marker is painted over them.
 */
#include "editor/batch/PreviewPicture.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace orvalis::editor {
namespace {

TEST(PreviewPicture, CopiesTheColoursAndPaintsRedMarkersThreePixelsWide) {
    PreviewImage preview;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) preview.setPixel(x, y, 0x333399);
    preview.setPixel(10, 20, 0x123456);
    preview.setMarkers({{100.0f, 50.0f}});
    const QImage picture = PreviewPicture(preview);
    ASSERT_EQ(picture.size(), QSize(kGrid, kGrid));
    EXPECT_EQ(picture.pixel(10, 20) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0x333399u);
    int red = 0;
    // The 11 x 11 window is wider than the marker centred on (100, 50), so a marker larger than 3
    // x 3 would count more than 9.
    for (int y = 45; y <= 55; ++y)
        for (int x = 95; x <= 105; ++x) red += (picture.pixel(x, y) & 0xFFFFFF) == 0xFF0000u ? 1 : 0;
    EXPECT_EQ(red, 9);
    // The mask drops the alpha byte, leaving only the colour to compare.
    EXPECT_EQ(picture.pixel(100, 50) & 0xFFFFFF, 0xFF0000u);
}

TEST(PreviewPicture, SavesAPngAndReportsAnUnwritableFolder) {
    testing::TempFolder folder;
    PreviewImage preview;
    ASSERT_TRUE(SavePreviewPicture(preview, folder / "preview.png").ok());
    EXPECT_EQ(QImage(QString::fromStdString((folder / "preview.png").string())).size(), QSize(kGrid, kGrid));
    EXPECT_FALSE(SavePreviewPicture(preview, folder / "missing" / "preview.png").ok());
}

} // namespace
} // namespace orvalis::editor

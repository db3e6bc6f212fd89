// The palettes repeat without seams and the sky's quarters join, including the last to the first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/generators/PalettePictures.h"
#include "content/generators/SkyPanorama.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::content {
namespace {

// Sum of the three channel differences, 0..765, without alpha. From (10, 20, 30) to (250, 0, 0) it
// is 240 + 20 + 30 = 290.
int ChannelDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Mean colour distance between column `x` of `left` and column `x2` of `right`.
double ColumnStep(const QImage& left, int x, const QImage& right, int x2) {
    // The height of `left` drives the loop, so `right` must have at least as many rows.
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) sum += ChannelDistance(left.pixel(x, y), right.pixel(x2, y));
    return sum / left.height();
}

// The same mean for two rows of one picture, taken over its width.
double RowStep(const QImage& image, int y, int y2) {
    double sum = 0;
    for (int x = 0; x < image.width(); ++x) sum += ChannelDistance(image.pixel(x, y), image.pixel(x, y2));
    return sum / image.width();
}

// The largest step between neighbouring columns inside the picture: a seam may be no worse.
double LargestInnerColumnStep(const QImage& image) {
    // Stays 0 for a picture one column wide, which has no neighbours to compare.
    double largest = 0;
    for (int x = 0; x + 1 < image.width(); ++x) largest = std::max(largest, ColumnStep(image, x, image, x + 1));
    return largest;
}

double LargestInnerRowStep(const QImage& image) {
    double largest = 0;
    for (int y = 0; y + 1 < image.height(); ++y) largest = std::max(largest, RowStep(image, y, y + 1));
    return largest;
}

TEST(ContentPictures, PalettesAreSixDistinctTileablePictures) {
    const auto palettes = MakePalettePictures();
    // The order is the slot order, which the brightness checks at the end rely on.
    const char* names[] = {"shore-sand.png", "grass.png",        "rock.png",
                           "snow.png",       "gentle-slope.png", "steep-slope.png"};
    for (size_t slot = 0; slot < palettes.size(); ++slot) {
        SCOPED_TRACE(names[slot]);
        const QImage& image = palettes[slot].image;
        EXPECT_EQ(palettes[slot].fileName, names[slot]);
        // Stops the test on a wrong size, since the pixel reads below assume kPaletteSize in both
        // directions.
        ASSERT_EQ(image.size(), QSize(kPaletteSize, kPaletteSize));
        const int last = kPaletteSize - 1;
        // Tiling puts the last column beside the first, and likewise the rows, so these are the
        // steps a viewer would see at a repeat.
        EXPECT_LE(ColumnStep(image, last, image, 0), LargestInnerColumnStep(image));
        EXPECT_LE(RowStep(image, last, 0), LargestInnerRowStep(image));
        // Not a plain colour: the texture should show something.
        EXPECT_GT(LargestInnerColumnStep(image), 3.0);
    }
    // The snow is the brightest band and the steep slope darker than the gentle one.
    auto brightness = [&](size_t slot) {
        // Smooth scaling down to one pixel averages the whole picture, and qGray turns that colour
        // into one brightness.
        return qGray(palettes[slot].image.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
    };
    EXPECT_GT(brightness(3), brightness(0));
    EXPECT_GT(brightness(4), brightness(5));
}

TEST(ContentPictures, SkyQuartersJoinAllTheWayRound) {
    const auto sky = MakeSkyPanorama();
    const char* names[] = {"sky0090.jpg", "sky90180.jpg", "sky180270.bmp", "sky270360.tga"};
    for (size_t k = 0; k < sky.size(); ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(sky[k].fileName, names[k]);
        ASSERT_EQ(sky[k].image.size(), QSize(kSkyWidth, kSkyHeight));
        // The modulo makes the last quarter's neighbour the first one, which closes the circle.
        const QImage& next = sky[(k + 1) % sky.size()].image;
        const double seam = ColumnStep(sky[k].image, kSkyWidth - 1, next, 0);
        EXPECT_LE(seam, LargestInnerColumnStep(sky[k].image)) << "seam to the next quarter";
        // An absolute limit besides the relative one: a picture with strong steps of its own would
        // otherwise allow a visible seam.
        EXPECT_LE(seam, 6.0);
    }
    // Brighter towards the horizon, a blue sky above it.
    double red = 0, blue = 0, topGrey = 0, horizonGrey = 0;
    for (const auto& quarter : sky)
        for (int x = 0; x < kSkyWidth; ++x) {
            // The horizon sample is taken four rows above the line one fifth of the way down, the
            // sky sample from the top row.
            const QRgb top = quarter.image.pixel(x, 0), low = quarter.image.pixel(x, kSkyHeight / 5 - 4);
            red += qRed(top);
            blue += qBlue(top);
            topGrey += qGray(top);
            horizonGrey += qGray(low);
        }
    // Both sums cover the same pixels, so they compare without dividing by the count.
    EXPECT_GT(blue, red * 1.3);
    EXPECT_GT(horizonGrey, topGrey);
}

// The red mark at the top left and the blue one at the bottom right make the picture asymmetric:
// flipped rows, mirrored columns or swapped red and blue each change a checked pixel.
TEST(ContentPictures, WrittenPicturesReadBackTheRightWayUp) {
    testing::TempFolder folder;
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(0, 0, qRgb(250, 0, 0));
    picture.setPixel(7, 3, qRgb(0, 0, 250));
    // The colours are compared exactly, which a lossy format such as JPEG would not meet.
    for (const char* name : {"p.tga", "p.bmp", "p.png"}) {
        SCOPED_TRACE(name);
        const auto path = folder / name;
        ASSERT_TRUE(WritePicture(picture, path.string()));
        const QImage back(QString::fromStdString(path.string()));
        ASSERT_EQ(back.size(), picture.size());
        EXPECT_EQ(back.pixel(0, 0), qRgb(250, 0, 0));
        EXPECT_EQ(back.pixel(7, 3), qRgb(0, 0, 250));
        // A background pixel away from both marks, to show that the fill survived too.
        EXPECT_EQ(back.pixel(3, 1), qRgb(10, 20, 30));
    }
}

} // namespace
} // namespace orvalis::content

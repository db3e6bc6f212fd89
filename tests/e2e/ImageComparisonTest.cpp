// The picture tolerance: what passes and what does not, worked out by hand on small pictures.
#include <gtest/gtest.h>

#include "ImageComparison.h"

namespace orvalis::e2e {
namespace {

QImage Plain(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ImageComparison, IdenticalPicturesDifferByNothing) {
    const auto d = CompareImages(Plain(10, 10, qRgb(1, 2, 3)), Plain(10, 10, qRgb(1, 2, 3)));
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.meanDifference, 0);
    EXPECT_EQ(d.shareOff, 0);
    EXPECT_TRUE(WithinTolerance(d));
}

TEST(ImageComparison, SmallEvenShiftPassesUpToTwo) {
    // Every channel 2 brighter: mean 2, no pixel off by more than 24.
    EXPECT_TRUE(WithinTolerance(CompareImages(Plain(10, 10, qRgb(12, 12, 12)), Plain(10, 10, qRgb(10, 10, 10)))));
    // Only red 9 brighter: mean 3 over three channels, too much.
    const auto d = CompareImages(Plain(10, 10, qRgb(19, 10, 10)), Plain(10, 10, qRgb(10, 10, 10)));
    EXPECT_DOUBLE_EQ(d.meanDifference, 3.0);
    EXPECT_FALSE(WithinTolerance(d));
}

TEST(ImageComparison, AFewWrongPixelsPassManyDoNot) {
    const QImage reference = Plain(100, 100, qRgb(50, 50, 50));
    QImage one = reference, two = reference;
    // 100 of 10,000 pixels (1 %) off by 25 in blue: mean 100·25 / 30,000 ≈ 0.083.
    for (int x = 0; x < 100; ++x) one.setPixel(x, 0, qRgb(50, 50, 75));
    const auto d1 = CompareImages(one, reference);
    EXPECT_DOUBLE_EQ(d1.shareOff, 0.01);
    EXPECT_TRUE(WithinTolerance(d1));
    // 101 pixels is more than 1 %.
    for (int x = 0; x < 100; ++x) two.setPixel(x, 0, qRgb(50, 50, 75));
    two.setPixel(0, 1, qRgb(50, 50, 75));
    EXPECT_FALSE(WithinTolerance(CompareImages(two, reference)));
    // Off by exactly 24 does not count as off.
    QImage edge = reference;
    for (int y = 0; y < 50; ++y) edge.setPixel(0, y, qRgb(74, 50, 50));
    EXPECT_EQ(CompareImages(edge, reference).shareOff, 0);
}

TEST(ImageComparison, DifferentSizesNeverPass) {
    const auto d = CompareImages(Plain(10, 10, 0), Plain(10, 11, 0));
    EXPECT_FALSE(d.sameSize);
    EXPECT_FALSE(WithinTolerance(d));
    EXPECT_FALSE(WithinTolerance(CompareImages(QImage(), QImage())));
}

} // namespace
} // namespace orvalis::e2e

/*
 * Measures how far two pictures lie apart, judges the result against fixed limits and words it for
 * a failure message. CompareImages fills the ImageDifference that the other two functions read.
 * When sameSize is false its numbers are only zero defaults, so both check that flag first.
 */
#include "ImageComparison.h"

#include <cstdio>
#include <cstdlib>

namespace orvalis::e2e {

ImageDifference CompareImages(const QImage& actual, const QImage& reference) {
    ImageDifference difference;
    // Two null pictures have equal sizes, so the null check keeps them from passing and the
    // divisions below from a zero pixel count.
    if (actual.size() != reference.size() || actual.isNull()) return difference;
    difference.sameSize = true;
    const QImage a = actual.convertToFormat(QImage::Format_RGB32), b = reference.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    long off = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int dr = std::abs(qRed(rowA[x]) - qRed(rowB[x])), dg = std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                      db = std::abs(qBlue(rowA[x]) - qBlue(rowB[x]));
            sum += dr + dg + db;
            // A pixel counts once however many channels are off, and a difference of exactly
            // kOffBy does not count.
            off += dr > kOffBy || dg > kOffBy || db > kOffBy;
        }
    }
    const double pixels = static_cast<double>(a.width()) * a.height();
    difference.meanDifference = sum / (3 * pixels);
    difference.shareOff = off / pixels;
    return difference;
}

bool WithinTolerance(const ImageDifference& d) {
    return d.sameSize && d.meanDifference <= kMaxMeanDifference && d.shareOff <= kMaxShareOff;
}

std::string Describe(const ImageDifference& d) {
    if (!d.sameSize) return "the pictures differ in size";
    char text[160];
    std::snprintf(text, sizeof text,
                  "mean difference %.3f (at most %.1f), %.3f %% of pixels off by more than %d (at most %.1f %%)",
                  d.meanDifference, kMaxMeanDifference, 100 * d.shareOff, kOffBy, 100 * kMaxShareOff);
    return text;
}

} // namespace orvalis::e2e

#pragma once
// How close a rendered picture is to its reference: small differences from the software
// renderer's rounding pass, a wrong picture does not.
#include <string>

#include <QImage>

namespace orvalis::e2e {

struct ImageDifference {
    bool sameSize = false;
    double meanDifference = 0; // mean absolute difference over every channel of every pixel, 0..255
    double shareOff = 0;       // share of pixels with a channel off by more than kOffBy, 0..1
};

inline constexpr int kOffBy = 24;
inline constexpr double kMaxMeanDifference = 2.0;
inline constexpr double kMaxShareOff = 0.01;

ImageDifference CompareImages(const QImage& actual, const QImage& reference);
bool WithinTolerance(const ImageDifference& difference);
std::string Describe(const ImageDifference& difference);

} // namespace orvalis::e2e

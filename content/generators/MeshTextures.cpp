/*
 * Paints the four mesh textures by calling a colour function for each pixel with u and v in 0..1.
 * Each function multiplies u and v by the periods of its noise, so one picture spans exactly one
 * period and tiles without a seam; change a period and its multiplier together.
 */
#include "content/generators/MeshTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/generators/TileableNoise.h"

namespace orvalis::content {

namespace {
constexpr int kSize = 128;

QImage Paint(const std::function<QColor(double u, double v)>& colour) {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) image.setPixelColor(x, y, colour(double(x) / kSize, double(y) / kSize));
    return image;
}

// Factors above 1 are expected, so each channel is clamped: foliage reaches up to 1.35 times its
// base colour.
QColor Shade(int r, int g, int b, double factor) {
    auto c = [factor](int v) { return std::clamp(static_cast<int>(std::nearbyint(v * factor)), 0, 255); };
    return QColor(c(r), c(g), c(b));
}

QImage Bark() {
    // Sixteen cells across but only two down stretch the noise into long vertical furrows.
    const TileableNoise furrows(16, 2, 101), grain(64, 64, 102);
    return Paint([&](double u, double v) {
        const double f = furrows.Fractal(16 * u, 2 * v, 4);
        return Shade(98, 72, 50, 0.55 + 0.6 * SmoothStep(0.3, 0.7, f) + 0.1 * (grain.At(64 * u, 64 * v) - 0.5));
    });
}

// Uses both `seed` and `seed + 1`, so callers keep their seeds at least two apart, as with 103 and
// 105.
QImage Foliage(int r, int g, int b, uint32_t seed) {
    const TileableNoise clumps(8, 8, seed), leaves(32, 32, seed + 1);
    return Paint([&](double u, double v) {
        const double light = 0.6 * clumps.Fractal(8 * u, 8 * v, 3) + 0.4 * leaves.At(32 * u, 32 * v);
        return Shade(r, g, b, 0.55 + 0.8 * light);
    });
}

QImage Stone() {
    const TileableNoise body(4, 4, 111), flecks(64, 64, 112);
    return Paint([&](double u, double v) {
        const double tone = body.Fractal(4 * u, 4 * v, 5);
        // Only grain values above 0.7 show, and they reach full strength at 0.8, which leaves
        // scattered light specks.
        const double fleck = SmoothStep(0.7, 0.8, flecks.At(64 * u, 64 * v));
        return Shade(128, 124, 116, 0.7 + 0.5 * tone + 0.15 * fleck);
    });
}
} // namespace

std::vector<std::pair<std::string, QImage>> MakeMeshTextures() {
    return {{"bark.bmp", Bark()},
            {"leaves.bmp", Foliage(70, 122, 46, 103)},
            {"needles.bmp", Foliage(38, 84, 48, 105)},
            {"stone.bmp", Stone()}};
}

} // namespace orvalis::content

/*
 * Paints the six ground pictures, each from a function that turns u and v into a colour by mixing
 * base tones with noise and then scaling the brightness. Colours stay as unrounded doubles on a
 * 0..255 scale until Channel turns them into pixels. To repeat without a seam, a noise must be
 * sampled over whole periods and a sine must advance by whole turns across the picture.
 */
#include "content/generators/PalettePictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/generators/TileableNoise.h"

namespace orvalis::content {

namespace {
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb c, double f) { return {c.r * f, c.g * f, c.b * f}; }

// Rounds before narrowing and absorbs overshoot: snow can be scaled by 1.02, taking 252 to 257,
// which is stored as 255.
int Channel(double value) { return static_cast<int>(std::clamp(std::nearbyint(value), 0.0, 255.0)); }

// Samples `colour` at every pixel; u and v run over 0..1 across one repeat.
QImage Paint(const std::function<Rgb(double u, double v)>& colour) {
    QImage image(kPaletteSize, kPaletteSize, QImage::Format_RGB32);
    for (int y = 0; y < kPaletteSize; ++y)
        for (int x = 0; x < kPaletteSize; ++x) {
            const Rgb c = colour(double(x) / kPaletteSize, double(y) / kPaletteSize);
            image.setPixel(x, y, qRgb(Channel(c.r), Channel(c.g), Channel(c.b)));
        }
    return image;
}

QImage Sand() {
    const TileableNoise grain(64, 64, 11), drift(4, 4, 12);
    return Paint([&](double u, double v) {
        // The factors 6 and 1 have to be whole numbers: crossing the picture then adds full turns
        // to the sine, so the ripples meet at the edges. The drift bends them by up to 3 radians.
        const double ripple = 0.5 + 0.5 * std::sin(2 * kPi * (6 * v + 1 * u) + 3 * drift.Fractal(4 * u, 4 * v, 3));
        const Rgb base = Mix(Rgb{196, 178, 134}, Rgb{222, 206, 162}, drift.Fractal(4 * u, 4 * v, 4));
        return Scale(base, 0.93 + 0.06 * ripple + 0.08 * (grain.At(64 * u, 64 * v) - 0.5));
    });
}

QImage Grass() {
    // With 128 cells over 256 pixels, the blade noise has a new random value every second pixel.
    const TileableNoise patches(4, 4, 21), blades(128, 128, 22), tufts(16, 16, 23);
    return Paint([&](double u, double v) {
        const double patch = patches.Fractal(4 * u, 4 * v, 4);
        Rgb c = Mix(Rgb{62, 104, 40}, Rgb{104, 140, 56}, SmoothStep(0.3, 0.7, patch));
        // Dry tufts appear only where their noise exceeds 0.6, and at most 35 % of their colour is
        // mixed in.
        c = Mix(c, Rgb{128, 132, 70}, 0.35 * SmoothStep(0.6, 0.85, tufts.Fractal(16 * u, 16 * v, 2)));
        return Scale(c, 0.88 + 0.24 * blades.At(128 * u, 128 * v));
    });
}

QImage Rock() {
    const TileableNoise warp(4, 4, 31), cracks(8, 8, 32), grain(64, 64, 33);
    return Paint([&](double u, double v) {
        // Five whole bands run down the picture. The noise shifts them by up to 0.6 of a band and
        // tiles itself, so the bands still meet at the edges.
        const double strata = 0.5 + 0.5 * std::sin(2 * kPi * (5 * v + 0.6 * warp.Fractal(4 * u, 4 * v, 4)));
        Rgb c = Mix(Rgb{104, 96, 86}, Rgb{146, 138, 126}, strata * 0.7 + 0.3 * warp.Fractal(4 * u, 4 * v, 5));
        // The distance from the middle value is 0 along the curves where the noise crosses 0.5.
        // These become thin cracks at 75 % brightness, fading out at a distance of 0.06.
        const double crack = std::abs(cracks.Fractal(8 * u, 8 * v, 3) - 0.5);
        c = Scale(c, 0.75 + 0.25 * SmoothStep(0.0, 0.06, crack));
        return Scale(c, 0.94 + 0.12 * (grain.At(64 * u, 64 * v) - 0.5) * 2);
    });
}

QImage Snow() {
    const TileableNoise drifts(4, 4, 41), sparkle(128, 128, 42);
    return Paint([&](double u, double v) {
        const Rgb c =
            Mix(Rgb{206, 216, 232}, Rgb{246, 248, 252}, SmoothStep(0.2, 0.8, drifts.Fractal(4 * u, 4 * v, 5)));
        return Scale(c, 0.97 + 0.05 * sparkle.At(128 * u, 128 * v));
    });
}

QImage GentleSlope() {
    const TileableNoise soil(8, 8, 51), stones(32, 32, 52);
    return Paint([&](double u, double v) {
        Rgb c = Mix(Rgb{112, 98, 64}, Rgb{150, 136, 86}, soil.Fractal(8 * u, 8 * v, 4));
        // The high lower limit of 0.62 keeps the stones as separate spots with soil between them.
        const double stone = SmoothStep(0.62, 0.8, stones.Fractal(32 * u, 32 * v, 3));
        return Mix(c, Rgb{150, 144, 132}, 0.45 * stone);
    });
}

QImage SteepSlope() {
    // Four cells across and eight down make the features twice as wide as they are high.
    const TileableNoise face(4, 8, 61), grain(64, 64, 62);
    return Paint([&](double u, double v) {
        const double streak = face.Fractal(4 * u, 8 * v + 0.0, 5);
        Rgb c = Mix(Rgb{70, 64, 60}, Rgb{118, 110, 100}, streak);
        return Scale(c, 0.9 + 0.2 * grain.At(64 * u, 64 * v));
    });
}
} // namespace

std::array<PalettePicture, 6> MakePalettePictures() {
    return {{{"shore-sand.png", Sand()},
             {"grass.png", Grass()},
             {"rock.png", Rock()},
             {"snow.png", Snow()},
             {"gentle-slope.png", GentleSlope()},
             {"steep-slope.png", SteepSlope()}}};
}

} // namespace orvalis::content

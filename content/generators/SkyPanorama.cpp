#include "content/generators/SkyPanorama.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "content/generators/TgaWriter.h"
#include "content/generators/TileableNoise.h"

namespace orvalis::content {

namespace {
struct Rgb {
    double r, g, b;
};
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
int Channel(double value) { return static_cast<int>(std::clamp(std::nearbyint(value), 0.0, 255.0)); }

// The horizon's place, as a share of the picture's height from the top. The viewer's camera looks
// down by a quarter (one unit of height over four of distance) through a 45-degree field of view,
// which puts the horizon a fifth of the way down the screen, and the sky band fills the screen.
constexpr double kHorizon = 0.2;
const Rgb kZenith{58, 108, 186}, kHighSky{128, 172, 224}, kHorizonHaze{196, 212, 228};
const Rgb kFarHills{168, 186, 208}, kNearHills{150, 170, 192};

// The colour of the clear sky at a = 0 (the top) to 1 (the horizon).
Rgb ClearSky(double a) {
    if (a < 0.55) return Mix(kZenith, kHighSky, a / 0.55);
    return Mix(kHighSky, kHorizonHaze, std::min(1.0, (a - 0.55) / 0.45));
}

// Ridge lines as a share of the height; u runs once round the horizon, so they close on themselves.
double RidgeLine(const TileableNoise& noise, double u, double base, double amplitude) {
    return base - amplitude * noise.Fractal(16 * u, 0.5, 5);
}

Rgb PanoramaColour(double u, double v, const TileableNoise& clouds, const TileableNoise& far,
                   const TileableNoise& near) {
    // Below the horizon the band shows only beyond the draw depth, where the fog has already
    // turned everything into the haze colour: the same colour keeps the edge invisible.
    if (v >= kHorizon) return kHorizonHaze;
    const double a = v / kHorizon;
    Rgb c = ClearSky(a);
    // Clouds flatten towards the horizon, as a ceiling seen in perspective.
    const double depth = 1.0 / std::max(0.08, 1.0 - a);
    const double density = clouds.Fractal(24 * u, 0.5 * depth, 6);
    const double cover = SmoothStep(0.52, 0.72, density) * SmoothStep(1.0, 0.55, a);
    const Rgb cloud = Mix(Rgb{252, 252, 255}, Rgb{200, 206, 220}, SmoothStep(0.6, 0.85, density));
    c = Mix(c, cloud, 0.9 * cover);
    // Two ranges of distant hills rise out of the haze.
    const double farRidge = RidgeLine(far, u, kHorizon, 0.035);
    if (v > farRidge) c = Mix(kFarHills, kHorizonHaze, SmoothStep(farRidge, kHorizon, v));
    const double nearRidge = RidgeLine(near, u, kHorizon, 0.02);
    if (v > nearRidge) c = Mix(kNearHills, kHorizonHaze, SmoothStep(nearRidge, kHorizon, v));
    return c;
}
} // namespace

std::array<SkyPicture, 4> MakeSkyPanorama() {
    const TileableNoise clouds(24, 64, 71), far(16, 1, 72), near(16, 1, 73);
    std::array<SkyPicture, 4> pictures{
        {{"sky0090.jpg", {}}, {"sky90180.jpg", {}}, {"sky180270.bmp", {}}, {"sky270360.tga", {}}}};
    constexpr int panoramaWidth = 4 * kSkyWidth;
    for (int k = 0; k < 4; ++k) {
        QImage image(kSkyWidth, kSkyHeight, QImage::Format_RGB32);
        for (int y = 0; y < kSkyHeight; ++y)
            for (int x = 0; x < kSkyWidth; ++x) {
                const double u = double(k * kSkyWidth + x) / panoramaWidth, v = double(y) / kSkyHeight;
                const Rgb c = PanoramaColour(u, v, clouds, far, near);
                image.setPixel(x, y, qRgb(Channel(c.r), Channel(c.g), Channel(c.b)));
            }
        pictures[k].image = image;
    }
    return pictures;
}

bool WritePicture(const QImage& image, const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".tga") return WriteTga(image, path);
    return image.save(QString::fromStdString(path), nullptr, extension == ".jpg" ? 95 : -1);
}

} // namespace orvalis::content

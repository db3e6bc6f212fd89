#include "content/generators/SkyPanorama.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "content/generators/TileableNoise.h"
#include "content/generators/TgaWriter.h"

namespace orvalis::content {

namespace {
struct Rgb {
    double r, g, b;
};
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
int Channel(double value) { return static_cast<int>(std::clamp(std::nearbyint(value), 0.0, 255.0)); }

constexpr double kHorizon = 0.5; // the horizon's place, as a share of the picture's height from the top
const Rgb kZenith{58, 108, 186}, kHighSky{128, 172, 224}, kHorizonHaze{196, 212, 228};
const Rgb kFarHills{158, 176, 198}, kNearHills{130, 150, 170}, kGround{176, 192, 208};

// The colour of the clear sky at height v (0 at the top).
Rgb ClearSky(double v) {
    if (v < 0.35) return Mix(kZenith, kHighSky, v / 0.35);
    return Mix(kHighSky, kHorizonHaze, std::min(1.0, (v - 0.35) / (kHorizon - 0.35)));
}

// Ridge lines as a share of the height; u runs once round the horizon, so they close on themselves.
double RidgeLine(const TileableNoise& noise, double u, double base, double amplitude) {
    return base - amplitude * noise.Fractal(16 * u, 0.5, 5);
}

Rgb PanoramaColour(double u, double v, const TileableNoise& clouds, const TileableNoise& far,
                   const TileableNoise& near) {
    Rgb c = v <= kHorizon ? ClearSky(v) : Mix(kHorizonHaze, kGround, (v - kHorizon) / (1 - kHorizon));
    if (v < kHorizon) {
        // Clouds flatten towards the horizon, as a ceiling seen in perspective.
        const double depth = 1.0 / std::max(0.08, kHorizon - v);
        const double density = clouds.Fractal(24 * u, 1.2 * depth, 6);
        const double cover = SmoothStep(0.52, 0.72, density) * SmoothStep(kHorizon, kHorizon - 0.25, v);
        const Rgb cloud = Mix(Rgb{252, 252, 255}, Rgb{200, 206, 220}, SmoothStep(0.6, 0.85, density));
        c = Mix(c, cloud, 0.9 * cover);
    }
    const double farRidge = RidgeLine(far, u, kHorizon + 0.01, 0.09);
    if (v > farRidge) c = Mix(kFarHills, kHorizonHaze, 0.35 * SmoothStep(farRidge + 0.05, farRidge, v));
    const double nearRidge = RidgeLine(near, u, kHorizon + 0.04, 0.06);
    if (v > nearRidge) c = Mix(kNearHills, kGround, SmoothStep(nearRidge, 1.0, v));
    return c;
}
} // namespace

std::array<SkyPicture, 4> MakeSkyPanorama() {
    const TileableNoise clouds(24, 64, 71), far(16, 1, 72), near(16, 1, 73);
    std::array<SkyPicture, 4> pictures{{{"sky0090.jpg", {}}, {"sky90180.jpg", {}}, {"sky180270.bmp", {}},
                                        {"sky270360.tga", {}}}};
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

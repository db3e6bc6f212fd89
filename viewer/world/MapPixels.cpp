/*
 * Shrinks the height grid to a small grey picture by point sampling, packing each sampled height
 * into a 16-bit pixel.
 */
#include "viewer/world/MapPixels.h"

#include <algorithm>
#include <cmath>

#include "shared/Package.h"

namespace orvalis::viewer {

uint16_t MapPixelForHeight(float height) {
    // For heights from 0 to 255 each field stays within its bits: 255 gives 31, 63, 31 (0xFFFF)
    // and 128 gives 15, 31, 15 (0x7BEF).
    const auto red = static_cast<uint16_t>(std::floor(31.0f * height / 255.0f));
    const auto green = static_cast<uint16_t>(std::floor(63.0f * height / 255.0f));
    const auto blue = static_cast<uint16_t>(std::floor(31.0f * height / 255.0f));
    return static_cast<uint16_t>((red << 11) | (green << 5) | blue);
}

std::vector<uint16_t> ComputeMapPixels(const std::vector<float>& HeightMap) {
    std::vector<uint16_t> pixels(static_cast<size_t>(kMapSize) * kMapSize);
    for (int y = 0; y < kMapSize; ++y) {
        // 4·125 is already 500, so rows 125 to 127 all sample grid row 499.
        const int gridY = std::min(4 * y, kGridSize - 1);
        for (int x = 0; x < kMapSize; ++x) {
            const int gridX = std::min(4 * x, kGridSize - 1);
            pixels[static_cast<size_t>(x + kMapSize * y)] =
                MapPixelForHeight(HeightMap[static_cast<size_t>(gridX + kGridSize * gridY)]);
        }
    }
    return pixels;
}

} // namespace orvalis::viewer

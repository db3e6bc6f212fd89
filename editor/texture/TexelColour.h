#pragma once
// The per-texel arithmetic of the colour synthesis: height bands, the blend between two palette
// colours, the slope tint and the split of a packed colour into its channels.
#include <cmath>
#include <cstdint>

#include "shared/Numeric.h"

namespace orvalis::editor {

// One texel of the texture image, its bytes in a bitmap pixel's order (blue, green, red), so
// that a tile's rows go to its file straight from the texture.
struct Texel {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
};
static_assert(sizeof(Texel) == 3);

// Colours exchanged with palette surfaces are laid out 0x00BBGGRR. n = 1 red, 2 green, 3 blue.
inline uint8_t GetColourComponent(uint32_t colour, int16_t n) { return static_cast<uint8_t>(ColourChannel(colour, n)); }

inline uint32_t PackColour(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}

// Sentinel for "no band": heights below 0 (and NaN) pass every band test.
inline constexpr int8_t kNoBand = -1;

// 0 from height 0, 1 from 85, 2 from 170; kNoBand below 0.
inline int8_t HeightBand(float h) {
    int8_t band = kNoBand;
    if (h >= 0) band = 0;
    if (h >= 85) band = 1;
    if (h >= 170) band = 2;
    return band;
}

// Rounded with halves to even, then limited to 0..255. A value that is not a number (only
// reachable from non-finite heights) becomes 0 rather than an undefined conversion.
inline uint8_t ClampToByte(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= 0.0)) return 0;
    if (rounded > 255.0) return 255;
    return static_cast<uint8_t>(rounded);
}

// Position of the height inside its band: 0 at the band's lower threshold, 1 at the next.
inline float BandBlendFactor(float h, int8_t band) { return (h - float(85 * band)) / 85.0f; }

// c1 + (c2 - c1)·t with the difference as a signed 16-bit number, in 32-bit floats.
inline uint8_t BlendChannel(uint8_t c1, uint8_t c2, float t) {
    const int16_t difference = static_cast<int16_t>(int16_t(c2) - int16_t(c1));
    return ClampToByte(float(c1) + float(difference) * t);
}

// The slope picture keeps 15 %, the height colour 85 %.
inline uint8_t TintChannel(uint8_t slope, uint8_t current) {
    return ClampToByte(double(slope) + double(int(current) - int(slope)) * 0.85);
}

// Which slope slot tints a texel with slope value g: 4 for a gentle, 5 for a steep slope, or none.
inline int SlopeSlot(float g) {
    if (g >= 15) return 5;
    if (g > 5) return 4;
    return -1;
}

} // namespace orvalis::editor

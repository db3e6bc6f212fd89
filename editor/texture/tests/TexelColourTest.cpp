/*
 * Checks the per-texel arithmetic with small tables of inputs and expected results: splitting a
 * packed colour, choosing a height band, blending two colours, tinting by slope and choosing the
 * slope slot. The rows concentrate on thresholds, rounding and values out of range, where a small
 * change to a formula shows first.
 */
#include "editor/texture/TexelColour.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace orvalis::editor {
namespace {

TEST(TexelColourTest, GetColourComponentSplitsBgrLayout) {
    const uint32_t colour = 0x00C08040; // blue 0xC0, green 0x80, red 0x40
    EXPECT_EQ(GetColourComponent(colour, 1), 0x40);
    EXPECT_EQ(GetColourComponent(colour, 2), 0x80);
    EXPECT_EQ(GetColourComponent(colour, 3), 0xC0);
    // The unused top byte must not leak into blue.
    EXPECT_EQ(GetColourComponent(0xFF000000u | colour, 3), 0xC0);
}

struct BandCase {
    float height;
    int8_t band;
};

TEST(TexelColourTest, HeightBandThresholds) {
    // A band includes its lower limit, and the top band has no upper one. Negative heights and NaN
    // belong to no band.
    const BandCase cases[] = {
        {0.0f, 0},   {84.99f, 0}, {85.0f, 1},        {169.99f, 1},
        {170.0f, 2}, {300.0f, 2}, {-0.01f, kNoBand}, {std::numeric_limits<float>::quiet_NaN(), kNoBand}};
    for (const auto& c : cases) EXPECT_EQ(HeightBand(c.height), c.band) << "height " << c.height;
}

struct BlendCase {
    uint8_t c1, c2;
    float t;
    uint8_t expected;
};

TEST(TexelColourTest, BlendChannelRoundsHalvesToEvenAndLimits) {
    // The result is c1 + (c2 - c1) · t, rounded and then limited to 0..255. For 77 → 0 at 130/85
    // that is 77 - 117.8 = -40.8, limited to 0.
    const BlendCase cases[] = {
        {100, 155, 0.5f, 128},         // 127.5
        {99, 154, 0.5f, 126},          // 126.5
        {200, 10, 0.5f, 105},          // a falling channel: the difference is signed
        {0, 255, 130.0f / 85.0f, 255}, // past the upper colour
        {77, 0, 130.0f / 85.0f, 0},    // below 0
        {155, 0, -90.0f / 85.0f, 255}, // a height below the band
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendChannel(c.c1, c.c2, c.t), c.expected) << int(c.c1) << "→" << int(c.c2) << " t " << c.t;
}

TEST(TexelColourTest, NonFiniteBlendGivesZero) {
    // Converting NaN to an integer is undefined in C++, so this case needs a defined result of its
    // own.
    EXPECT_EQ(BlendChannel(10, 20, std::numeric_limits<float>::quiet_NaN()), 0);
}

struct TintCase {
    uint8_t slope, current, expected;
};

TEST(TexelColourTest, TintKeepsEightyFivePercentOfTheHeightColour) {
    // With slope 192 and current 100 the sum is 85 + 28.8 = 113.8, rounded to 114.
    const TintCase cases[] = {{192, 100, 114}, {255, 99, 122}, {255, 10, 47}, {0, 200, 170}, {100, 100, 100}};
    for (const auto& c : cases) EXPECT_EQ(TintChannel(c.slope, c.current), c.expected);
}

struct SlopeCase {
    float g;
    int slot;
};

TEST(TexelColourTest, SlopeSlotLimits) {
    // A slot of -1 means no tint. The limit 5 still belongs to the untinted range, while 15
    // already belongs to slot 5.
    const SlopeCase cases[] = {{0.0f, -1}, {5.0f, -1}, {5.125f, 4}, {14.875f, 4}, {15.0f, 5}, {37.5f, 5}};
    for (const auto& c : cases) EXPECT_EQ(SlopeSlot(c.g), c.slot) << "G " << c.g;
}

} // namespace
} // namespace orvalis::editor

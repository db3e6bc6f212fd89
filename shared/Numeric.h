#pragma once
// Rounding and blending as both programs use them. "Rounded" is to nearest with halves to even
// (the default floating-point rounding mode); the integer part is std::floor.
#include <cmath>
#include <cstdint>

namespace orvalis {

inline constexpr double kWholeFromHere = 4503599627370496.0; // 2^52: every double this large is whole

// Equal to std::nearbyint in the default rounding mode, without the library call: adding and
// removing 2^52 leaves the magnitude rounded to a whole number, halves to even.
inline double RoundHalfEven(double v) {
    const double magnitude = std::fabs(v);
    if (!(magnitude < kWholeFromHere)) return v; // whole already, infinite or not a number
    return std::copysign((magnitude + kWholeFromHere) - kWholeFromHere, v);
}
// The same for 0 ≤ v < 2^31 with no sign or range handling, so loops over many values stay free
// of branches.
inline int RoundNonNegative(double v) { return static_cast<int>((v + kWholeFromHere) - kWholeFromHere); }
inline int32_t RoundToInt32(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// (1 - t)·a + t·b in 64-bit floats.
inline double Blend(double a, double b, double t) { return (1.0 - t) * a + t * b; }
// The same with every step in 32-bit floats.
inline float BlendSingle(float a, float b, float t) { return (1.0f - t) * a + t * b; }

// Channel n (1 = the lowest byte, up to 4) of a colour value: the value divided by 256^(n − 1),
// truncated toward zero, and the low byte of that.
inline int32_t ColourChannel(int64_t colour, int n) {
    return static_cast<int32_t>((colour / (int64_t{1} << (8 * (n - 1)))) & 255);
}

} // namespace orvalis

#pragma once
// Rounding and blending as both programs use them. "Rounded" is to nearest with halves to even
// (the default floating-point rounding mode); the integer part rounds down.
#include <cmath>
#include <cstdint>

namespace orvalis {

inline double RoundHalfEven(double v) { return std::nearbyint(v); }
inline int32_t RoundToInt32(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
inline double IntegerPart(double v) { return std::floor(v); }

// (1 - t)·a + t·b in 64-bit floats.
inline double Blend(double a, double b, double t) { return (1.0 - t) * a + t * b; }
// The same with every step in 32-bit floats.
inline float BlendSingle(float a, float b, float t) { return (1.0f - t) * a + t * b; }

} // namespace orvalis

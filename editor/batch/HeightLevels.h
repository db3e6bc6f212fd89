#pragma once
// Heights as 16-bit levels, the way the PNG and .r16 exports write them.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shared/Numeric.h"

namespace orvalis::editor {

// round(h / 255 × 65535) of the height clamped to 0..255; a height that is not a number is 0.
inline uint16_t SixteenBitLevel(float height) {
    if (std::isnan(height)) return 0;
    const double clamped = std::clamp(static_cast<double>(height), 0.0, 255.0);
    return static_cast<uint16_t>(RoundHalfEven(clamped / 255.0 * 65535.0));
}

} // namespace orvalis::editor

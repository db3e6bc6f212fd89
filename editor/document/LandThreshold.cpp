/*
 * Bisects the floats from minus to plus infinity for the lowest one IsLand accepts, using integer
 * keys that sort like the floats, so about 32 tests settle it.
 */
#include "editor/document/LandThreshold.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "editor/document/Landscape.h"

namespace orvalis::editor {

namespace {
// Floats mapped to unsigned integers in the order of their values (−0 just below +0).
uint32_t OrderKey(float f) {
    const auto bits = std::bit_cast<uint32_t>(f);
    // Negative floats sort backwards by their bits, hence the full flip: -1.0 becomes 0x407FFFFF,
    // below 1.0 at 0xBF800000.
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}
float FromOrderKey(uint32_t key) { return std::bit_cast<float>((key & 0x80000000u) ? (key & 0x7FFFFFFFu) : ~key); }
} // namespace

LandThreshold::LandThreshold(float waterLevel) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    auto land = [waterLevel](uint32_t key) { return IsLand(FromOrderKey(key), waterLevel); };
    uint32_t low = OrderKey(-kInfinity), high = OrderKey(kInfinity);
    // A water level of NaN or plus infinity ends here, with lowest_ empty.
    if (!land(high)) return;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (land(middle))
            high = middle;
        else
            low = middle + 1;
    }
    lowest_ = FromOrderKey(low);
}

} // namespace orvalis::editor

/*
 * Gives a millisecond count for measuring elapsed time, unaffected by clock changes.
 */
#include "viewer/app/TickCount.h"

#include <chrono>

namespace orvalis::viewer {

int32_t GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Keeps the low 32 bits: 2147483648 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

} // namespace orvalis::viewer

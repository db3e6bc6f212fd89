#pragma once
// The system's millisecond tick count as a 32-bit signed value that wraps around.
#include <cstdint>

namespace orvalis::viewer {

int32_t GetTickCount();

} // namespace orvalis::viewer

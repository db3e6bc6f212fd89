#pragma once
// Result codes the device and the texture loader report, and their texts.
#include <cstdint>
#include <string>

#include "shared/Result.h"

namespace orvalis::viewer {

namespace DeviceResult {
inline constexpr int32_t Ok = 0;
inline constexpr int32_t NotFound = static_cast<int32_t>(0x88760866u);
inline constexpr int32_t NotAvailable = static_cast<int32_t>(0x8876086Au);
inline constexpr int32_t InvalidCall = static_cast<int32_t>(0x8876086Cu);
inline constexpr int32_t OutOfVideoMemory = static_cast<int32_t>(0x8876017Cu);
inline constexpr int32_t InvalidData = static_cast<int32_t>(0x88760B59u);
inline constexpr int32_t OutOfMemory = static_cast<int32_t>(0x8007000Eu);
inline constexpr int32_t Fail = static_cast<int32_t>(0x80004005u);
} // namespace DeviceResult

// The text for a device result code; codes the device never returns read "Unknown error".
std::string DeviceResultText(int32_t code);

// An Error carrying a device code and its text.
Error DeviceError(int32_t code);

} // namespace orvalis::viewer

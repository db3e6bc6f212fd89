/*
 * Maps a device result code to a fixed English text and pairs the two in an Error, so a caller can
 * return DeviceError(code) without wording the failure itself.
 */
#include "viewer/render/DeviceResult.h"

namespace orvalis::viewer {

std::string DeviceResultText(int32_t code) {
    switch (code) {
    case DeviceResult::Ok:
        return "No error";
    case DeviceResult::NotFound:
        return "Not found";
    case DeviceResult::NotAvailable:
        return "Not available";
    case DeviceResult::InvalidCall:
        return "Invalid call";
    case DeviceResult::OutOfVideoMemory:
        return "Out of video memory";
    case DeviceResult::InvalidData:
        return "Invalid data";
    case DeviceResult::OutOfMemory:
        return "Out of memory";
    case DeviceResult::Fail:
        return "Unspecified failure";
    // Codes without a case still get a text, so DeviceError never carries an empty description.
    default:
        return "Unknown error";
    }
}

Error DeviceError(int32_t code) { return MakeError(code, DeviceResultText(code)); }

} // namespace orvalis::viewer

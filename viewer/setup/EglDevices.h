#pragma once
// The GL devices of the machine as EGL lists them, each with the renderer text of a context made
// on it. Empty when EGL cannot enumerate devices.
#include <string>
#include <vector>

namespace orvalis::viewer {

struct EglDevice {
    std::string renderer; // empty when no context could be made on the device
    bool software = false;
};

std::vector<EglDevice> EnumerateEglDevices();

// The device that is a second adapter beside the default context's renderer `primaryRenderer`:
// software devices and one device showing the primary's renderer are left out. Returns the
// devices that remain, in EGL's order.
std::vector<EglDevice> OtherHardwareDevices(const std::vector<EglDevice>& devices, const std::string& primaryRenderer);

} // namespace orvalis::viewer

#include "viewer/snapshot/SnapshotHardware.h"

namespace orvalis::viewer {

HardwareSection SnapshotHardware() {
    HardwareSection hardware;
    hardware.HavePerformedTest = true;
    hardware.Primary.AdapterAvailable = true;
    hardware.Primary.AdapterName = "OpenGL";
    hardware.Primary.HWTnL = true;
    hardware.Primary.Windowed = true;
    return hardware;
}

} // namespace orvalis::viewer

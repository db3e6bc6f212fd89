#pragma once
// What the snapshot tells the setup lists about the machine.
#include "viewer/setup/HardwareSection.h"

namespace orvalis::viewer {

// The primary adapter as an OpenGL device that renders into windows, as a first start finds it.
HardwareSection SnapshotHardware();

} // namespace orvalis::viewer

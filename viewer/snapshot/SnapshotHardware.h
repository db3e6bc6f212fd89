#pragma once
// What the snapshot tells the setup lists about the machine.
#include <filesystem>

#include "viewer/setup/HardwareSection.h"

namespace orvalis::viewer {

// The hardware probe of a first start on this machine, its lines written to the program folder's
// log as the setup window writes them. Nothing is stored: the user's settings stay as they are.
HardwareSection SnapshotHardware(const std::filesystem::path& programFolder);

} // namespace orvalis::viewer

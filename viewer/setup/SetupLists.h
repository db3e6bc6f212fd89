#pragma once
// The lists the setup window offers, built from the "Hardware" section and the program folder
// alone, so the window and a caller without widgets choose from the same lines.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "viewer/setup/HardwareSection.h"

namespace orvalis::viewer {

// One line of the device list. Exactly one of the three processing flags is set.
struct DeviceEntry {
    bool isPrimary = false;
    bool softwareVertex = false;
    bool hardwareVertex = false;
    bool pureDevice = false;
    std::string text;
};

// One line of a resolution list; 0 × 0 is windowed rendering.
struct ModeEntry {
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
};

std::vector<DeviceEntry> BuildDeviceList(const HardwareSection& hardware);
std::vector<ModeEntry> BuildModeList(const AdapterScanResult& adapter);

// "32" for the 32-bit format codes, "16" for the 16-bit ones, empty otherwise.
std::string GetModeDepthText(int32_t format);
// "Windowed Mode", or e.g. "800x600  - 32bit".
std::string ModeLineText(const ModeEntry& mode);
// Whether "Enable full-scene anti aliasing" is available after the list of `modes` was filled in:
// the last full-screen mode decides; a list of windowed modes only leaves `before` as it was.
bool AntiAliasingAvailable(const std::vector<ModeEntry>& modes, const AdapterScanResult& adapter, bool before);

// The program folder's hmp/ folder, its name matched ignoring case.
std::filesystem::path LandscapeFolder(const std::filesystem::path& programFolder);
// The regular files of `folder` whose names end in ".lnd" ignoring case, sorted by name ignoring
// case. Empty when the folder does not exist.
std::vector<std::string> ListLandscapes(const std::filesystem::path& folder);

// A stored line index that fits a list of `count` lines, or the first line.
int32_t LineOrFirst(int32_t index, size_t count);

// The three lists the setup window offers: the devices, the display modes of the device that the
// stored `rendererLine` chooses (none without a device), and the landscapes of hmp/.
struct SetupChoices {
    std::vector<DeviceEntry> devices;
    std::vector<ModeEntry> modes;
    std::filesystem::path landscapeFolder;
    std::vector<std::string> landscapes;
};
SetupChoices BuildSetupChoices(int32_t rendererLine, const HardwareSection& hardware,
                               const std::filesystem::path& programFolder);

} // namespace orvalis::viewer

/*
 * Builds the device, mode and landscape lists, and the texts and lookups that go with them.
 * BuildSetupChoices ties them together: the device list comes first, the chosen line in it decides
 * which adapter's modes are listed, and the landscapes depend on the program folder alone. Choices
 * are kept as positions in these lists, so the order in which lines are added is part of their
 * meaning. Nothing is kept between calls.
 */
#include "viewer/setup/SetupLists.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "shared/FileLookup.h"

namespace orvalis::viewer {

namespace {

void AddAdapterLines(std::vector<DeviceEntry>& list, const AdapterScanResult& adapter, bool primary) {
    if (!adapter.AdapterAvailable) return;
    const std::string lead = std::string(primary ? "Primary: " : "Secondary: ") + adapter.AdapterName;
    list.push_back({primary, true, false, false, lead + " (Standard Accelerator)"});
    if (adapter.HWTnL) list.push_back({primary, false, true, false, lead + " (Transform and Lighting Accelerator)"});
    if (adapter.PureDev) list.push_back({primary, false, false, true, lead + " (Pure Device Accelerator)"});
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsLandscapeName(const std::string& name) {
    // The length test must come first: for a shorter name size() - 4 would wrap and substr would
    // throw.
    return name.size() >= 4 && Lower(name.substr(name.size() - 4)) == ".lnd";
}

} // namespace

std::vector<DeviceEntry> BuildDeviceList(const HardwareSection& hardware) {
    std::vector<DeviceEntry> list;
    AddAdapterLines(list, hardware.Primary, true);
    AddAdapterLines(list, hardware.Secondary, false);
    return list;
}

std::vector<ModeEntry> BuildModeList(const AdapterScanResult& adapter) {
    std::vector<ModeEntry> list;
    for (size_t i = 0; i < kProbedModes.size(); ++i) {
        if (adapter.Modes[i]) {
            const ProbedModeSize& m = kProbedModes[i];
            list.push_back({m.width, m.height, m.bits == 32 ? adapter.Format32 : adapter.Format16});
        }
    }
    if (adapter.Windowed) list.push_back({0, 0, adapter.Format16});
    return list;
}

std::string GetModeDepthText(int32_t format) {
    switch (format) {
    case 20:
    case 21:
    case 22:
        return "32";
    case 23:
    case 24:
    case 25:
    case 29:
    case 30:
        return "16";
    default:
        return "";
    }
}

std::string ModeLineText(const ModeEntry& mode) {
    if (mode.width == 0 && mode.height == 0) return "Windowed Mode";
    return std::to_string(mode.width) + "x" + std::to_string(mode.height) + "  - " + GetModeDepthText(mode.format) +
           "bit";
}

bool AntiAliasingAvailable(const std::vector<ModeEntry>& modes, const AdapterScanResult& adapter, bool before) {
    bool available = before;
    for (const ModeEntry& mode : modes) {
        if (mode.width == 0 && mode.height == 0) continue;
        const std::string depth = GetModeDepthText(mode.format);
        // Each full-screen mode overwrites the result of the one before. With FSAA16 true and
        // FSAA32 false, a 16-bit mode followed by a 32-bit one ends as false. A format of unknown
        // depth matches neither side and also gives false.
        available = (depth == "16" && adapter.FSAA16) || (depth == "32" && adapter.FSAA32);
    }
    return available;
}

std::filesystem::path LandscapeFolder(const std::filesystem::path& programFolder) {
    return ResolveIgnoringCase(programFolder, "hmp");
}

std::vector<std::string> ListLandscapes(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing; the loop then
    // ends with the names gathered so far. increment sets ec anew, so a failed file type check
    // skips just that entry.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsLandscapeName(name) && it->is_regular_file(ec)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a), lb = Lower(b);
        // Names that differ only in case are ordered by their exact bytes, so line numbers do not
        // depend on the unspecified order of the directory.
        return la != lb ? la < lb : a < b;
    });
    return names;
}

int32_t LineOrFirst(int32_t index, size_t count) {
    // The sign is tested before the cast to size_t. With a count of 3, index 2 stays 2, while 3
    // and -1 give 0. A count of 0 also gives 0, so callers check for an empty list before
    // indexing.
    return index >= 0 && static_cast<size_t>(index) < count ? index : 0;
}

SetupChoices BuildSetupChoices(int32_t rendererLine, const HardwareSection& hardware,
                               const std::filesystem::path& programFolder) {
    SetupChoices choices;
    choices.devices = BuildDeviceList(hardware);
    if (!choices.devices.empty()) {
        const DeviceEntry& device =
            choices.devices[static_cast<size_t>(LineOrFirst(rendererLine, choices.devices.size()))];
        choices.modes = BuildModeList(device.isPrimary ? hardware.Primary : hardware.Secondary);
    }
    choices.landscapeFolder = LandscapeFolder(programFolder);
    choices.landscapes = ListLandscapes(choices.landscapeFolder);
    return choices;
}

} // namespace orvalis::viewer

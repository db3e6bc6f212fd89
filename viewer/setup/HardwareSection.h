#pragma once
// The "Hardware" section of the settings store: what the probe found for the two adapters the
// setup window offers, and the key that says the probe has run.
#include <array>
#include <cstdint>
#include <string>

class QSettings;

namespace orvalis::viewer {

// The full-screen modes the probe asks for, in the order it asks and the store lists them.
struct ProbedModeSize {
    int32_t width, height, bits;
    const char* key;
};
inline constexpr std::array<ProbedModeSize, 6> kProbedModes{{{640, 480, 16, "640x480x16"},
                                                             {640, 480, 32, "640x480x32"},
                                                             {800, 600, 16, "800x600x16"},
                                                             {800, 600, 32, "800x600x32"},
                                                             {1024, 768, 16, "1024x768x16"},
                                                             {1024, 768, 32, "1024x768x32"}}};

struct AdapterScanResult {
    bool AdapterAvailable = false;
    std::string AdapterName;
    bool HWTnL = false;
    bool PureDev = false;
    bool RangeBasedFog = false;
    int32_t Format32 = 0; // "32bitFormat": format code of the last 32-bit mode found
    int32_t Format16 = 0; // "16bitFormat"
    bool FSAA32 = false;
    bool FSAA16 = false;
    std::array<bool, kProbedModes.size()> Modes{}; // in the order of kProbedModes
    bool Windowed = false;
};

struct HardwareSection {
    bool HavePerformedTest = false;
    AdapterScanResult Primary;
    AdapterScanResult Secondary;
};

inline constexpr const char* kHardwareGroup = "Hardware";

// Missing keys read False, "<Unknown>" for the names and 0 for the format codes. A True/False key
// reads True for the text True in any case, or for a non-zero whole number.
HardwareSection ReadHardwareSection(QSettings& store);
void WriteHardwareSection(QSettings& store, const HardwareSection& section);

// The three pieces the probe writes between its progress steps.
void WriteHavePerformedTest(QSettings& store);
// `prefix` is "Primary_" or "Secondary_"; the sixteen keys in the section's order.
void WriteAdapterKeys(QSettings& store, const std::string& prefix, const AdapterScanResult& adapter);

} // namespace orvalis::viewer

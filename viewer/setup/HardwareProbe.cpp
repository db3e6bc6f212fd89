/*
 * Asks a HardwareProvider about two adapters and gathers the answers in a HardwareSection, which
 * PerformHardwareTest also writes to the settings store. The adapter count comes first, then the
 * capability flags, the modes of each adapter, multisampling and range-based fog. Multisampling
 * depends on the format codes the mode scans leave behind, so that order matters. A failed query
 * counts as something the adapter lacks, and the probe carries on. Progress moves in twelfths,
 * nine for the questions and three for the writing.
 */
#include "viewer/setup/HardwareProbe.h"

#include <QSettings>

#include "shared/ErrorLine.h"

namespace orvalis::viewer {

namespace {

constexpr size_t kDescriptionLength = 512;

bool Is32BitFormat(int32_t f) { return f == 20 || f == 21 || f == 22; }
bool Is16BitFormat(int32_t f) { return f == 23 || f == 24 || f == 25 || f == 29 || f == 30; }

// Step(3) is 3 / 12 × 100 = 25 percent.
float Step(int twelfths) { return static_cast<float>(twelfths) / 12.0f * 100.0f; }

void LogQueryError(const ProbeLog& log, const Error& error) {
    if (!log) return;
    // A log that cannot be written must not stop the probe.
    WriteErrorLine(log, "Error occured in ModSetup::CheckResolution() ", error);
}

// Cuts at a character boundary so a multi-byte character is never split.
std::string FirstBytes(std::string text, size_t count) {
    if (text.size() <= count) return text;
    // With a limit of 512 and a three-byte character at offsets 511 to 513, offset 512 is a
    // continuation byte, so the cut moves back to 511 and the whole character goes.
    size_t end = count;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

void ScanCapabilities(HardwareProvider& provider, int32_t index, AdapterScanResult& adapter) {
    if (auto caps = provider.DeviceCaps(index)) {
        adapter.HWTnL = (caps->deviceCaps & DeviceCapBits::HwTransformAndLight) != 0;
        adapter.PureDev = (caps->deviceCaps & DeviceCapBits::PureDevice) != 0;
    }
}

// Both ends are included. A later hit overwrites the format code of its depth, while a miss leaves
// the earlier code in place.
void ScanModes(HardwareProvider& provider, const ProbeLog& log, int32_t adapter, size_t first, size_t last,
               AdapterScanResult& result) {
    for (size_t i = first; i <= last; ++i) {
        const ProbedModeSize& m = kProbedModes[i];
        const int16_t format = CheckResolution(provider, log, adapter, m.width, m.height, m.bits, false);
        if (format >= 0) {
            result.Modes[i] = true;
            (m.bits == 32 ? result.Format32 : result.Format16) = format;
        }
    }
}

// Each index pair is the 16-bit and 32-bit entry of one size in kProbedModes, so a change to that
// table's order has to be followed here.
void ScanAdapterModes(HardwareProvider& provider, const ProbeLog& log, ProbeProgress& progress, int32_t adapter,
                      AdapterScanResult& result, int progressAfter640, int progressAfter800, int progressAtEnd) {
    ScanModes(provider, log, adapter, 0, 1, result);
    progress.UpdateProgress(Step(progressAfter640));
    ScanModes(provider, log, adapter, 2, 3, result);
    progress.UpdateProgress(Step(progressAfter800));
    ScanModes(provider, log, adapter, 4, 5, result);
    result.Windowed = CheckResolution(provider, log, adapter, 0, 0, 0, true) >= 0;
    progress.UpdateProgress(Step(progressAtEnd));
}

} // namespace

std::string GetAdapterName(HardwareProvider& provider, int32_t adapter) {
    auto description = provider.AdapterDescription(adapter - 1);
    if (!description) return "???";
    // The cut comes before blanks are trimmed, so leading padding uses up part of the 512 bytes.
    std::string name = FirstBytes(*description, kDescriptionLength);
    for (char& c : name)
        if (c == '\0') c = ' ';
    const size_t begin = name.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return name.substr(begin, name.find_last_not_of(' ') - begin + 1);
}

int16_t CheckResolution(HardwareProvider& provider, const ProbeLog& log, int32_t adapter, int32_t width, int32_t height,
                        int32_t bits, bool windowed) {
    const int32_t index = adapter - 1;
    if (windowed) {
        auto caps = provider.DeviceCaps(index);
        if (!caps) {
            LogQueryError(log, caps.error());
            return -1;
        }
        if (caps->caps2 & Caps2Bits::CanRenderWindowed) {
            auto desktop = provider.DesktopFormat(index);
            if (!desktop) {
                LogQueryError(log, desktop.error());
                return -1;
            }
            return static_cast<int16_t>(*desktop);
        }
    }
    // An adapter that cannot render into windows also gets here on a windowed query;
    // ScanAdapterModes asks with 0 × 0, so only a mode of that size could match.
    auto modes = provider.DisplayModes(index);
    if (!modes) {
        LogQueryError(log, modes.error());
        return -1;
    }
    for (const AdapterMode& mode : *modes) {
        if (mode.width != width || mode.height != height) continue;
        if (bits == 32 ? Is32BitFormat(mode.format) : Is16BitFormat(mode.format))
            return static_cast<int16_t>(mode.format);
    }
    return -1;
}

bool CheckFSAASupport(HardwareProvider& provider, int32_t adapter, int32_t format) {
    // 0 means the scan found no mode of this depth, so there is no format to ask about.
    if (format == 0) return false;
    return provider.CheckMultiSample(adapter - 1, format, false, 2).ok();
}

bool CheckRangeBasedFog(HardwareProvider& provider, int32_t adapter) {
    auto caps = provider.DeviceCaps(adapter - 1);
    return caps && (caps->rasterCaps & RasterCapBits::FogRange) != 0;
}

HardwareSection ProbeHardware(HardwareProvider& provider, ProbeProgress& progress, const ProbeLog& log) {
    HardwareSection h;
    progress.UpdateProgress(0.0f);

    const auto count = provider.AdapterCount();
    if (count && (*count == 1 || *count == 2)) {
        h.Primary.AdapterAvailable = true;
        h.Primary.AdapterName = GetAdapterName(provider, 1);
        if (*count == 2) {
            h.Secondary.AdapterAvailable = true;
            h.Secondary.AdapterName = GetAdapterName(provider, 2);
        }
    }
    progress.UpdateProgress(Step(1));

    if (h.Primary.AdapterAvailable) ScanCapabilities(provider, 0, h.Primary);
    if (h.Secondary.AdapterAvailable) ScanCapabilities(provider, 1, h.Secondary);
    progress.UpdateProgress(Step(2));

    ScanAdapterModes(provider, log, progress, 1, h.Primary, 3, 4, 5);
    // Asked whether or not a second adapter was found.
    ScanAdapterModes(provider, log, progress, 2, h.Secondary, 6, 7, 8);

    // These need the format codes from the scans above; asked earlier they would all be false.
    h.Primary.FSAA16 = CheckFSAASupport(provider, 1, h.Primary.Format16);
    h.Primary.FSAA32 = CheckFSAASupport(provider, 1, h.Primary.Format32);
    h.Secondary.FSAA16 = CheckFSAASupport(provider, 2, h.Secondary.Format16);
    h.Secondary.FSAA32 = CheckFSAASupport(provider, 2, h.Secondary.Format32);
    progress.UpdateProgress(Step(9));

    h.Primary.RangeBasedFog = CheckRangeBasedFog(provider, 1);
    h.Secondary.RangeBasedFog = CheckRangeBasedFog(provider, 2);
    return h;
}

HardwareSection PerformHardwareTest(HardwareProvider& provider, QSettings& store, ProbeProgress& progress,
                                    const ProbeLog& log) {
    HardwareSection h = ProbeHardware(provider, progress, log);
    // ProbeHardware leaves this false; it is set here so that the returned section agrees with the
    // store.
    h.HavePerformedTest = true;
    WriteHavePerformedTest(store);
    progress.UpdateProgress(Step(10));
    WriteAdapterKeys(store, "Primary_", h.Primary);
    progress.UpdateProgress(Step(11));
    WriteAdapterKeys(store, "Secondary_", h.Secondary);
    progress.UpdateProgress(100.0f);
    // Pushes the settings to permanent storage before returning, rather than leaving that to
    // QSettings at some later time.
    store.sync();
    return h;
}

} // namespace orvalis::viewer

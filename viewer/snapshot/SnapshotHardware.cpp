#include "viewer/snapshot/SnapshotHardware.h"

#include <exception>

#include "viewer/runtime/clsDebug.h"
#include "viewer/setup/GlHardwareProvider.h"
#include "viewer/setup/HardwareProbe.h"

namespace orvalis::viewer {

namespace {
class NoProgress final : public ProbeProgress {
  public:
    void UpdateProgress(float) override {}
};
} // namespace

HardwareSection SnapshotHardware(const std::filesystem::path& programFolder) {
    GlHardwareProvider provider;
    NoProgress progress;
    clsDebug debug(programFolder);
    HardwareSection hardware = ProbeHardware(provider, progress, [&debug](const std::string& line) {
        try {
            debug.WriteToLog(line);
        } catch (const std::exception&) {
            // A full folder: the probe's answer still counts, and the run that follows reports the log.
        }
    });
    hardware.HavePerformedTest = true;
    return hardware;
}

} // namespace orvalis::viewer

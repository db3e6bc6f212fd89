#pragma once
// The hardware probe: asks a HardwareProvider what the two adapters can do and records it in the
// "Hardware" section. Adapter numbers here count from 1 (Primary) and 2 (Secondary).
#include <cstdint>
#include <functional>
#include <string>

#include "viewer/setup/HardwareProvider.h"
#include "viewer/setup/HardwareSection.h"

class QSettings;

namespace orvalis::viewer {

// The progress window's one operation, so the probe runs without widgets too.
class ProbeProgress {
  public:
    virtual ~ProbeProgress() = default;
    virtual void UpdateProgress(float percent) = 0;
};

// For callers without a window: the probe's steps go unseen and take no time.
class SilentProbeProgress final : public ProbeProgress {
  public:
    void UpdateProgress(float) override {}
};

// Receives the probe's log lines; exceptions it throws are swallowed, the probe goes on.
using ProbeLog = std::function<void(const std::string&)>;

// The description with every NUL made a blank and blanks trimmed at both ends; "???" on failure.
std::string GetAdapterName(HardwareProvider& provider, int32_t adapter);
// The format code of the first mode of that size and depth (32 or anything else for 16 bits), or
// the desktop's format for a windowed query on an adapter that renders into windows; -1 when
// there is none. A failing query logs its line and gives -1.
int16_t CheckResolution(HardwareProvider& provider, const ProbeLog& log, int32_t adapter, int32_t width, int32_t height,
                        int32_t bits, bool windowed);
bool CheckFSAASupport(HardwareProvider& provider, int32_t adapter, int32_t format);
bool CheckRangeBasedFog(HardwareProvider& provider, int32_t adapter);

// Queries both adapters, with the progress steps up to 9/12. HavePerformedTest is left false.
HardwareSection ProbeHardware(HardwareProvider& provider, ProbeProgress& progress, const ProbeLog& log);
// ProbeHardware, then writes HavePerformedTest and the two adapters' keys with the last three
// progress steps. Never fails: what could not be asked is recorded as false, 0 or empty.
HardwareSection PerformHardwareTest(HardwareProvider& provider, QSettings& store, ProbeProgress& progress,
                                    const ProbeLog& log);

} // namespace orvalis::viewer

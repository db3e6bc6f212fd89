#pragma once
// What the hardware probe asks of a machine, with the capability bits and format codes the
// "Hardware" section records. The real machine answers over OpenGL; tests stand in any machine.
#include <cstdint>
#include <string>
#include <vector>

#include "shared/Result.h"

namespace orvalis::viewer {

namespace DeviceCapBits {
inline constexpr uint32_t HwTransformAndLight = 0x10000;
inline constexpr uint32_t PureDevice = 0x100000;
} // namespace DeviceCapBits
namespace RasterCapBits {
inline constexpr uint32_t FogRange = 0x10000;
} // namespace RasterCapBits
namespace Caps2Bits {
inline constexpr uint32_t CanRenderWindowed = 0x80000;
} // namespace Caps2Bits

struct AdapterCapabilities {
    uint32_t deviceCaps = 0;
    uint32_t rasterCaps = 0;
    uint32_t caps2 = 0;
};

struct AdapterMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
};

// Adapters are numbered from 0. Every query may fail with the error the log line names.
class HardwareProvider {
  public:
    virtual ~HardwareProvider() = default;

    virtual Result<int32_t> AdapterCount() = 0;
    // The adapter's description as it gives it, possibly padded with NUL characters.
    virtual Result<std::string> AdapterDescription(int32_t adapter) = 0;
    virtual Result<AdapterCapabilities> DeviceCaps(int32_t adapter) = 0;
    // The full-screen modes in the adapter's own order; an adapter that does not exist has none.
    virtual Result<std::vector<AdapterMode>> DisplayModes(int32_t adapter) = 0;
    // The format of the desktop the adapter shows.
    virtual Result<int32_t> DesktopFormat(int32_t adapter) = 0;
    // Succeeds when a surface of `format` with `samples` samples can be made.
    virtual Result<void> CheckMultiSample(int32_t adapter, int32_t format, bool windowed, int32_t samples) = 0;
};

} // namespace orvalis::viewer

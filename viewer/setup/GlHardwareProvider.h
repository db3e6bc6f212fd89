#pragma once
// The machine as the render layer sees it. The default OpenGL 3.3 core context is the primary
// adapter, named by its renderer text; a second hardware GL device that EGL lists is the
// secondary adapter. See docs/hardware-probe.md for how each question is answered.
#include <optional>
#include <set>
#include <string>

#include <QSize>

#include "viewer/setup/HardwareProvider.h"

namespace orvalis::viewer {

class GlHardwareProvider final : public HardwareProvider {
  public:
    Result<int32_t> AdapterCount() override;
    Result<std::string> AdapterDescription(int32_t adapter) override;
    Result<AdapterCapabilities> DeviceCaps(int32_t adapter) override;
    Result<std::vector<AdapterMode>> DisplayModes(int32_t adapter) override;
    Result<int32_t> DesktopFormat(int32_t adapter) override;
    Result<void> CheckMultiSample(int32_t adapter, int32_t format, bool windowed, int32_t samples) override;

  private:
    // What the machine offers, asked once on the first question.
    struct Survey {
        bool contextMade = false;
        std::string renderer;
        bool rgb565 = false;
        int32_t maxSamples = 0;
        std::set<int32_t> multisampleFormats; // formats with a 2-sample surface
        QSize screen;
        int32_t desktopFormat = 0;
        int32_t otherDevices = 0;
        std::string secondaryRenderer;
    };
    const Survey& Surveyed();
    bool Exists(int32_t adapter);

    std::optional<Survey> survey_;
};

} // namespace orvalis::viewer

#pragma once
// The adapter object: display mode, depth-format checks and device creation over OpenGL.
#include <cstdint>
#include <memory>

#include <QSize>

#include "shared/Result.h"
#include "viewer/render/RenderDevice.h"

class QOpenGLContext;
class QOffscreenSurface;
class QWindow;

namespace orvalis::viewer {

namespace SwapEffect {
inline constexpr int32_t Discard = 1;
inline constexpr int32_t Flip = 2;
inline constexpr int32_t Copy = 3;
inline constexpr int32_t CopyVSync = 4;
} // namespace SwapEffect

inline constexpr uint32_t PresentIntervalImmediate = 0x80000000u;

struct PresentParameters {
    int32_t backBufferWidth = 0;
    int32_t backBufferHeight = 0;
    int32_t backBufferFormat = SurfaceFormat::Unknown;
    int32_t backBufferCount = 0;
    int32_t multiSampleType = 0;
    int32_t swapEffect = 0;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    int32_t autoDepthStencilFormat = SurfaceFormat::Unknown;
    uint32_t presentationInterval = 0;
};

// Where frames are shown: a window whose surface type is OpenGL, or, without a window, an image
// of the given client size that ReadPresentedImage returns.
struct RenderTarget {
    QWindow* window = nullptr;
    QSize offscreenClientSize{640, 480};

    QSize ClientSize() const;
};

struct DisplayMode {
    int32_t width = 0, height = 0, refreshRate = 0;
    int32_t format = SurfaceFormat::Unknown;
};

class GlDisplay {
  public:
    // Errors: NotAvailable when no OpenGL 3.3 core context can be made.
    static Result<std::unique_ptr<GlDisplay>> Create();
    ~GlDisplay();

    DisplayMode GetAdapterDisplayMode(int32_t adapter) const;
    // True when the depth format can back a depth buffer beside the display format.
    bool CheckDepthStencilFormat(int32_t adapter, int32_t displayFormat, int32_t depthFormat);
    // Fills in the back-buffer size of a windowed device. Errors: InvalidCall for parameters or
    // behaviour codes the device cannot take, NotAvailable when a context or target cannot be made.
    Result<std::unique_ptr<RenderDevice>> CreateDevice(int32_t adapter, const RenderTarget& target, uint32_t behaviour,
                                                       PresentParameters& parameters);

  private:
    GlDisplay() = default;
    std::unique_ptr<QOpenGLContext> probeContext_;
    std::unique_ptr<QOffscreenSurface> probeSurface_;
};

} // namespace orvalis::viewer

/*
 * Stands in for the display adapter: it reports the screen mode, tests depth formats and turns
 * presentation parameters into a device. Create must succeed first, since it makes the hidden
 * context and offscreen surface on which depth formats are tried out. CreateDevice does not use
 * that pair; it checks and completes the caller's parameters, then passes them to GlDevice::Create
 * as a setup.
 */
#include "viewer/render/GlDisplay.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>
#include <QScreen>
#include <QWindow>

#include "viewer/render/DeviceResult.h"
#include "viewer/render/GlDevice.h"
#include "viewer/render/GlObjects.h"
#include "viewer/render/GlSurfaceFormat.h"

namespace orvalis::viewer {

namespace {

// Zero means the code is not a depth format known here; CheckDepthStencilFormat takes it as a
// refusal.
GLenum DepthFormatToGl(int32_t format) {
    switch (format) {
    case SurfaceFormat::D32:
        return GL_DEPTH_COMPONENT32;
    case SurfaceFormat::D24X8:
        return GL_DEPTH_COMPONENT24;
    case SurfaceFormat::D16:
        return GL_DEPTH_COMPONENT16;
    default:
        return 0;
    }
}

// An inclusive range test, so it depends on the numeric order of the SurfaceFormat codes.
bool IsBackBufferFormat(int32_t format) { return format >= SurfaceFormat::R8G8B8 && format <= SurfaceFormat::A1R5G5B5; }

// Software and hardware vertex processing both run the same vertex shader; a pure device alone is
// taken as a pure device with hardware vertex processing. A code naming no processing is refused.
bool AcceptsBehaviour(uint32_t behaviour) {
    return (behaviour &
            (Behaviour::SoftwareVertexProcessing | Behaviour::HardwareVertexProcessing | Behaviour::PureDevice)) != 0;
}

// Only the immediate code turns off waiting for the screen's refresh. Other values, the default 0
// included, wait for one refresh per swap.
int SwapIntervalFor(const PresentParameters& p) {
    if (p.presentationInterval == PresentIntervalImmediate) return 0;
    return 1;
}

} // namespace

QSize RenderTarget::ClientSize() const { return window ? window->size() : offscreenClientSize; }

Result<std::unique_ptr<GlDisplay>> GlDisplay::Create() {
    // The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<GlDisplay> display(new GlDisplay());
    display->probeContext_ = std::make_unique<QOpenGLContext>();
    display->probeContext_->setFormat(CoreSurfaceFormat());
    if (!display->probeContext_->create()) return DeviceError(DeviceResult::NotAvailable);
    // The context may differ from what was asked for, so the version is read back after creation.
    // 3.2 gives 32 and is refused; 3.3 and 4.1 give 33 and 41 and pass.
    const QSurfaceFormat got = display->probeContext_->format();
    if (got.majorVersion() * 10 + got.minorVersion() < 33) return DeviceError(DeviceResult::NotAvailable);
    display->probeSurface_ = std::make_unique<QOffscreenSurface>();
    // Uses the format actually obtained, so that the surface is compatible with the context when
    // made current.
    display->probeSurface_->setFormat(got);
    display->probeSurface_->create();
    return display;
}

// Defined here because the header only forward-declares the Qt classes, and the unique pointers
// need the full types to delete them.
GlDisplay::~GlDisplay() = default;

DisplayMode GlDisplay::GetAdapterDisplayMode(int32_t adapter) const {
    (void)adapter;
    // Without a primary screen the defaults are returned: zero sizes and an Unknown format.
    DisplayMode mode;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        mode.width = screen->size().width();
        mode.height = screen->size().height();
        // The fraction is cut off, so 59.94 Hz is reported as 59.
        mode.refreshRate = static_cast<int32_t>(screen->refreshRate());
        mode.format = screen->depth() <= 16 ? SurfaceFormat::R5G6B5 : SurfaceFormat::X8R8G8B8;
    }
    return mode;
}

// Finds out by trial: it builds a small framebuffer with a colour buffer and the wanted depth
// format, and asks the driver whether it is complete.
bool GlDisplay::CheckDepthStencilFormat(int32_t adapter, int32_t displayFormat, int32_t depthFormat) {
    (void)displayFormat;
    const GLenum internal = DepthFormatToGl(depthFormat);
    // The plain checks run first, so the context is made current only for a format worth trying.
    if (adapter != 0 || internal == 0 || !probeContext_->makeCurrent(probeSurface_.get())) return false;
    auto* gl = QOpenGLVersionFunctionsFactory::get<GlFunctions>(probeContext_.get());
    if (!gl || !gl->initializeOpenGLFunctions()) return false;
    GLuint fbo = 0, depth = 0, colour = 0;
    gl->glGenFramebuffers(1, &fbo);
    gl->glGenRenderbuffers(1, &depth);
    gl->glGenRenderbuffers(1, &colour);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, colour);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, depth);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, internal, 4, 4);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Both tests are needed: the driver can reject the storage with an error, or accept it and
    // still find the combination unusable.
    const bool complete =
        gl->glGetError() == GL_NO_ERROR && gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->glDeleteFramebuffers(1, &fbo);
    gl->glDeleteRenderbuffers(1, &depth);
    gl->glDeleteRenderbuffers(1, &colour);
    probeContext_->doneCurrent();
    return complete;
}

// The parameters go both ways: for a windowed device the back-buffer size and count are
// overwritten. A full-screen device must bring a positive size and a back-buffer format of its
// own.
Result<std::unique_ptr<RenderDevice>> GlDisplay::CreateDevice(int32_t adapter, const RenderTarget& target,
                                                              uint32_t behaviour, PresentParameters& p) {
    if (adapter != 0 || !AcceptsBehaviour(behaviour)) return DeviceError(DeviceResult::InvalidCall);
    // Multisampling is accepted only with the Discard swap effect.
    if (p.multiSampleType != 0 && p.swapEffect != SwapEffect::Discard) return DeviceError(DeviceResult::InvalidCall);
    GlDeviceSetup setup;
    setup.window = target.window;
    if (p.windowed) {
        const QSize client = target.ClientSize();
        p.backBufferWidth = client.width();
        p.backBufferHeight = client.height();
        p.backBufferCount = 1;
    } else {
        if (p.backBufferWidth <= 0 || p.backBufferHeight <= 0 || !IsBackBufferFormat(p.backBufferFormat))
            return DeviceError(DeviceResult::InvalidCall);
        if (target.window) target.window->showFullScreen(); // the back buffer is stretched over the whole screen
    }
    setup.backBufferSize = QSize(p.backBufferWidth, p.backBufferHeight);
    // The fallback matters only for windowed devices, where an Unknown format is allowed; the
    // full-screen branch has already refused such codes.
    setup.backBufferFormat = IsBackBufferFormat(p.backBufferFormat) ? p.backBufferFormat : SurfaceFormat::X8R8G8B8;
    // Unknown tells the device setup that no depth buffer was requested.
    setup.depthFormat = p.enableAutoDepthStencil ? p.autoDepthStencilFormat : SurfaceFormat::Unknown;
    setup.multisample = p.multiSampleType != 0;
    setup.swapInterval = SwapIntervalFor(p);
    setup.backBufferCount = p.backBufferCount;
    auto device = GlDevice::Create(setup);
    if (!device) return device.error();
    return std::unique_ptr<RenderDevice>(std::move(*device));
}

} // namespace orvalis::viewer

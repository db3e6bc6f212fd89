/*
 * Answers the render layer's hardware questions from a single survey of the machine. The first
 * question makes an offscreen OpenGL context, reads its limits, tries small colour targets and
 * counts the other GL devices; later questions read the stored result. Adapter 0 is that default
 * context and higher numbers are the other devices, which offer little more than a name. Without a
 * usable context no adapter exists, so the answers are errors, or an empty list for display modes.
 */
#include "viewer/setup/GlHardwareProvider.h"

#include <algorithm>
#include <array>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>
#include <QScreen>

#include "viewer/render/DeviceResult.h"
#include "viewer/render/DeviceTypes.h"
#include "viewer/render/GlObjects.h"
#include "viewer/render/GlSurfaceFormat.h"
#include "viewer/setup/EglDevices.h"

namespace orvalis::viewer {

namespace {

// Back-buffer sizes offered when the screen is at least as large.
constexpr std::array<QSize, 8> kBackBufferSizes{
    {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1280, 1024}, {1600, 1200}, {1920, 1080}}};

GLenum ColourFormatOf(int32_t format) {
    switch (format) {
    case SurfaceFormat::X8R8G8B8:
        return GL_RGBA8;
    case SurfaceFormat::R5G6B5:
        return GL_RGB565;
    default:
        return 0;
    }
}

// A 4 × 4 colour target of `internal` format with `samples` samples (0: none) that is complete.
bool CanMakeTarget(GlFunctions& gl, GLenum internal, GLint samples) {
    // An error left by an earlier call would otherwise be read at the end as this target's
    // failure.
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    GLuint fbo = 0, colour = 0;
    gl.glGenFramebuffers(1, &fbo);
    gl.glGenRenderbuffers(1, &colour);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, colour);
    if (samples > 0)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, 4, 4);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internal, 4, 4);
    GLint got = 0;
    gl.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // A driver may give more samples than asked, so 4 for a request of 2 passes, while fewer than
    // asked fails.
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
                          gl.glGetError() == GL_NO_ERROR && got >= samples;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glDeleteFramebuffers(1, &fbo);
    gl.glDeleteRenderbuffers(1, &colour);
    return complete;
}

} // namespace

const GlHardwareProvider::Survey& GlHardwareProvider::Surveyed() {
    if (survey_) return *survey_;
    // Stored before anything is asked, so an early return below is remembered too and a failed
    // survey is not tried again.
    survey_.emplace();
    Survey& s = *survey_;
    // Without a screen the size stays at Qt's invalid -1 × -1, and DisplayModes then offers
    // nothing.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        s.screen = screen->size();
        s.desktopFormat = screen->depth() <= 16 ? SurfaceFormat::R5G6B5 : SurfaceFormat::X8R8G8B8;
    }

    QOpenGLContext context;
    context.setFormat(CoreSurfaceFormat());
    QOffscreenSurface surface;
    // Creation can succeed with a lower version than requested, so the result is checked: 3.3
    // gives 33 and passes, 3.2 gives 32 and ends the survey.
    if (!context.create() || context.format().majorVersion() * 10 + context.format().minorVersion() < 33) return s;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return s;
    auto* gl = QOpenGLVersionFunctionsFactory::get<GlFunctions>(&context);
    if (gl && gl->initializeOpenGLFunctions()) {
        s.contextMade = true;
        if (const GLubyte* text = gl->glGetString(GL_RENDERER)) s.renderer = reinterpret_cast<const char*>(text);
        s.rgb565 = CanMakeTarget(*gl, GL_RGB565, 0);
        gl->glGetIntegerv(GL_MAX_SAMPLES, &s.maxSamples);
        // A format enters the set only after a 2-sample target of it was complete; R5G6B5 is
        // skipped when even its plain target failed.
        for (int32_t format : {SurfaceFormat::X8R8G8B8, SurfaceFormat::R5G6B5}) {
            if (format == SurfaceFormat::R5G6B5 && !s.rgb565) continue;
            if (s.maxSamples >= 2 && CanMakeTarget(*gl, ColourFormatOf(format), 2)) s.multisampleFormats.insert(format);
        }
    }
    // Released before EnumerateEglDevices makes contexts of its own; the survey holds copies, so
    // it outlives this context.
    context.doneCurrent();
    if (!s.contextMade) return s;

    const std::vector<EglDevice> others = OtherHardwareDevices(EnumerateEglDevices(), s.renderer);
    s.otherDevices = static_cast<int32_t>(others.size());
    if (!others.empty()) s.secondaryRenderer = others.front().renderer;
    return s;
}

bool GlHardwareProvider::Exists(int32_t adapter) {
    const Survey& s = Surveyed();
    return s.contextMade && adapter >= 0 && adapter <= s.otherDevices;
}

Result<int32_t> GlHardwareProvider::AdapterCount() {
    const Survey& s = Surveyed();
    if (!s.contextMade) return DeviceError(DeviceResult::NotAvailable);
    return 1 + s.otherDevices;
}

Result<std::string> GlHardwareProvider::AdapterDescription(int32_t adapter) {
    if (!Exists(adapter)) return DeviceError(DeviceResult::InvalidCall);
    const std::string& text = adapter == 0 ? Surveyed().renderer : Surveyed().secondaryRenderer;
    // An adapter that exists but has no known name is NotAvailable; one that does not exist was
    // InvalidCall above.
    if (adapter > 1 || text.empty()) return DeviceError(DeviceResult::NotAvailable);
    return text;
}

Result<AdapterCapabilities> GlHardwareProvider::DeviceCaps(int32_t adapter) {
    if (!Exists(adapter)) return DeviceError(DeviceResult::InvalidCall);
    if (adapter != 0) return AdapterCapabilities{}; // the render layer draws on the default context only
    // The render layer's shaders transform, light and fog every vertex (fog by eye distance), and
    // it takes a pure-device request as one with hardware vertex processing.
    return AdapterCapabilities{DeviceCapBits::HwTransformAndLight | DeviceCapBits::PureDevice, RasterCapBits::FogRange,
                               Caps2Bits::CanRenderWindowed};
}

Result<std::vector<AdapterMode>> GlHardwareProvider::DisplayModes(int32_t adapter) {
    std::vector<AdapterMode> modes;
    // An adapter without modes gets an empty list and no error, so CheckResolution finds no match
    // without logging a failure.
    if (!Exists(adapter) || adapter != 0) return modes;
    const Survey& s = Surveyed();
    std::vector<QSize> sizes(kBackBufferSizes.begin(), kBackBufferSizes.end());
    // A 1366 × 768 screen is not in the table, so its size is added last. The loop then keeps 640
    // × 480, 800 × 600, 1024 × 768 and 1366 × 768, and drops the rest as too wide or too high.
    if (std::find(sizes.begin(), sizes.end(), s.screen) == sizes.end()) sizes.push_back(s.screen);
    for (const QSize& size : sizes) {
        if (size.isEmpty() || size.width() > s.screen.width() || size.height() > s.screen.height()) continue;
        modes.push_back({size.width(), size.height(), SurfaceFormat::X8R8G8B8});
        if (s.rgb565) modes.push_back({size.width(), size.height(), SurfaceFormat::R5G6B5});
    }
    return modes;
}

Result<int32_t> GlHardwareProvider::DesktopFormat(int32_t adapter) {
    if (!Exists(adapter)) return DeviceError(DeviceResult::InvalidCall);
    return Surveyed().desktopFormat;
}

Result<void> GlHardwareProvider::CheckMultiSample(int32_t adapter, int32_t format, bool windowed, int32_t samples) {
    (void)windowed; // windowed and full-screen frames both go through the same back buffer
    // A format missing from the set, including one the survey does not try, is refused whatever
    // the sample count.
    if (adapter != 0 || !Exists(adapter) || samples > Surveyed().maxSamples ||
        !Surveyed().multisampleFormats.count(format))
        return DeviceError(DeviceResult::NotAvailable);
    return {};
}

} // namespace orvalis::viewer

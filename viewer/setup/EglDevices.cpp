/*
 * Lists the graphics devices EGL can see and picks out the hardware ones besides the primary. For
 * each device a display is opened, a short-lived OpenGL context is made on it to ask for the
 * renderer text, and both are released before the next device. Failures are not reported: the list
 * is empty when EGL lacks the extensions, and a device that cannot be asked stays in it without a
 * renderer text.
 */
#include "viewer/setup/EglDevices.h"

#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace orvalis::viewer {

namespace {

using GetStringFunction = const unsigned char* (*)(unsigned int);
// The token for glGetString's renderer text. It and the function type above are declared here
// because no OpenGL header is included.
constexpr unsigned int kGlRenderer = 0x1F01;

struct EglEntryPoints {
    PFNEGLQUERYDEVICESEXTPROC queryDevices = nullptr;
    PFNEGLQUERYDEVICESTRINGEXTPROC queryDeviceString = nullptr;
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;

    // Must return true before the pointers are used. The extension string is checked first because
    // eglGetProcAddress may return a non-null address for a function the implementation does not
    // support.
    bool Load() {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!clientExtensions || !std::strstr(clientExtensions, "EGL_EXT_device_enumeration") ||
            !std::strstr(clientExtensions, "EGL_EXT_platform_device"))
            return false;
        queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        queryDeviceString =
            reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
        getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        return queryDevices && queryDeviceString && getPlatformDisplay;
    }
};

// An initialised display on one device, terminated when it goes.
class DeviceDisplay {
  public:
    DeviceDisplay(const EglEntryPoints& egl, EGLDeviceEXT device) {
        display_ = egl.getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
        // A display that fails to initialise is reset to EGL_NO_DISPLAY, so get() tells the caller
        // and the destructor has nothing to terminate.
        if (display_ != EGL_NO_DISPLAY && !eglInitialize(display_, nullptr, nullptr)) display_ = EGL_NO_DISPLAY;
    }
    ~DeviceDisplay() {
        if (display_ != EGL_NO_DISPLAY) eglTerminate(display_);
    }
    // A copy would terminate the same display a second time.
    DeviceDisplay(const DeviceDisplay&) = delete;
    DeviceDisplay& operator=(const DeviceDisplay&) = delete;
    EGLDisplay get() const { return display_; }

  private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
};

// The renderer text of a surfaceless core context on the display, or empty.
std::string RendererOf(EGLDisplay display) {
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    // The context is made current without a surface, which needs this extension. Binding the
    // OpenGL API makes eglCreateContext produce a desktop OpenGL context, not an OpenGL ES one.
    if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_API))
        return {};
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) return {};
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return {};
    std::string renderer;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        auto getString = reinterpret_cast<GetStringFunction>(eglGetProcAddress("glGetString"));
        // glGetString answers only while a context is current, and its text belongs to the driver.
        // It is therefore copied into the string before the context is let go.
        if (const unsigned char* text = getString ? getString(kGlRenderer) : nullptr)
            renderer = reinterpret_cast<const char*>(text);
        // A context that is still current is only marked for deletion by eglDestroyContext, so it
        // is released first. The thread is left with no current context.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display, context);
    return renderer;
}

} // namespace

std::vector<EglDevice> EnumerateEglDevices() {
    EglEntryPoints egl;
    if (!egl.Load()) return {};
    EGLint count = 0;
    if (!egl.queryDevices(0, nullptr, &count) || count <= 0) return {};
    std::vector<EGLDeviceEXT> handles(static_cast<size_t>(count));
    // The second call writes the number of handles actually filled in back to count, which can be
    // smaller than the first answer. The resize drops the unused entries.
    if (!egl.queryDevices(count, handles.data(), &count)) return {};
    handles.resize(static_cast<size_t>(count));

    std::vector<EglDevice> devices;
    for (EGLDeviceEXT handle : handles) {
        EglDevice device;
        const char* extensions = egl.queryDeviceString(handle, EGL_EXTENSIONS);
        device.software = extensions && std::strstr(extensions, "EGL_MESA_device_software");
        DeviceDisplay display(egl, handle);
        if (display.get() != EGL_NO_DISPLAY) device.renderer = RendererOf(display.get());
        // Added even when no display opened or the renderer is empty, so the result keeps EGL's
        // order and has one entry per handle.
        devices.push_back(device);
    }
    return devices;
}

// Drops software devices and the first device whose renderer text equals the primary's. Only one
// match is dropped, so two identical cards are kept apart: with primary A, the list A, A, B gives
// A, B. If nothing matches, every hardware device is returned.
std::vector<EglDevice> OtherHardwareDevices(const std::vector<EglDevice>& devices, const std::string& primaryRenderer) {
    std::vector<EglDevice> others;
    bool primarySeen = false;
    for (const EglDevice& device : devices) {
        if (device.software) continue;
        if (!primarySeen && device.renderer == primaryRenderer) {
            primarySeen = true;
            continue;
        }
        others.push_back(device);
    }
    return others;
}

} // namespace orvalis::viewer

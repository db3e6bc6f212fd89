#pragma once
// An offscreen device for pixel tests, and small helpers to read what it presented.
#include <filesystem>
#include <memory>

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include "shared/testing/TempFolder.h"
#include "viewer/render/GlDisplay.h"

namespace orvalis::viewer::testing {

struct OffscreenDevice {
    std::unique_ptr<GlDisplay> display;
    std::unique_ptr<RenderDevice> device;
};

// A windowed device on an offscreen image of `width` × `height` with a 24-bit depth buffer.
inline OffscreenDevice MakeOffscreenDevice(int width = 64, int height = 64, bool depth = true) {
    OffscreenDevice result;
    auto display = GlDisplay::Create();
    if (!display) return result;
    result.display = std::move(*display);
    PresentParameters p;
    p.windowed = true;
    p.swapEffect = SwapEffect::CopyVSync;
    p.enableAutoDepthStencil = depth;
    p.autoDepthStencilFormat = SurfaceFormat::D24X8;
    RenderTarget target;
    target.offscreenClientSize = QSize(width, height);
    auto device = result.display->CreateDevice(0, target, Behaviour::HardwareVertexProcessing, p);
    if (device) result.device = std::move(*device);
    return result;
}

inline QColor PixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

inline void ExpectColourNear(QColor actual, int r, int g, int b, int tolerance = 2) {
    EXPECT_NEAR(actual.red(), r, tolerance);
    EXPECT_NEAR(actual.green(), g, tolerance);
    EXPECT_NEAR(actual.blue(), b, tolerance);
}

using TempFolder = orvalis::testing::TempFolder;

} // namespace orvalis::viewer::testing

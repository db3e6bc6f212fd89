// DXT1 textures keep their colours, orientation and edges, whatever the block layout.
#include <array>

#include "GlTestSupport.h"
#include "shared/Vertex.h"

namespace orvalis::viewer {
namespace {

struct Dxt1Case {
    const char* name;
    int side; // texels; 6 leaves partly filled edge blocks
};

class Dxt1TextureTest : public ::testing::TestWithParam<Dxt1Case> {};

// Four quadrants in colours that 5-6-5 holds exactly; drawn 1:1 on a 64 × 64 target with point filtering.
TEST_P(Dxt1TextureTest, QuadrantsKeepTheirColours) {
    auto gl = testing::MakeOffscreenDevice(64, 64, false);
    ASSERT_NE(gl.device, nullptr);
    if (!gl.device->GetDeviceCaps().compressedDxt1) GTEST_SKIP() << "the GL offers no DXT1 textures";
    // Quadrant edges on block edges: DXT1 keeps at most two colours (and two between) per block.
    const int side = GetParam().side, half = (side / 2 + 3) / 4 * 4;
    QImage image(side, side, QImage::Format_ARGB32);
    const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.setPixel(x, y, colours[(y >= half) * 2 + (x >= half)]);
    auto texture = gl.device->CreateTexture(TextureImage{image, SurfaceFormat::DXT1});
    ASSERT_TRUE(texture.ok());
    EXPECT_EQ((*texture)->Format(), SurfaceFormat::DXT1);
    RenderDevice& device = *gl.device;
    device.Clear(ClearFlags::Target, 0, 1.0f, 0);
    device.BeginScene();
    device.SetTexture(*texture);
    device.SetVertexShader(VertexFormat::Transformed);
    const auto s = static_cast<float>(side);
    const std::array<TLVertex, 4> quad = {
        TLVertex{0, 0, 0, 1, 0xFFFFFFFF, 0, 0, 0}, TLVertex{s, 0, 0, 1, 0xFFFFFFFF, 0, 1, 0},
        TLVertex{0, s, 0, 1, 0xFFFFFFFF, 0, 0, 1}, TLVertex{s, s, 0, 1, 0xFFFFFFFF, 0, 1, 1}};
    device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(TLVertex));
    device.EndScene();
    device.Present();
    const QImage shown = device.ReadPresentedImage();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb expected = colours[(y >= half) * 2 + (x >= half)];
            ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Dxt1TextureTest,
                         ::testing::Values(Dxt1Case{"whole_blocks_16", 16}, Dxt1Case{"edge_blocks_6", 6}),
                         [](const ::testing::TestParamInfo<Dxt1Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::viewer

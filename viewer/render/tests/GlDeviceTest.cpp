/*
 * Draws small scenes through a RenderDevice, presents them and compares chosen pixels, draw counts
 * and return values with results worked out by hand. The GlDeviceTest fixture gives each test a
 * fresh offscreen device, so a state set in one test does not reach the next. Within a test,
 * render states, transforms and the vertex format stay set from draw to draw and across presents.
 * Frame() ends a frame and reads it back, so counts of the current frame have to be checked before
 * it is called. The tests near the end create devices from a GlDisplay themselves, with and
 * without a window.
 */
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "GlTestSupport.h"
#include "shared/Vertex.h"
#include "viewer/render/GlDevice.h"
#include "viewer/render/TextureImageLoader.h"

#include <QCoreApplication>
#include <QWindow>

namespace orvalis::viewer {
namespace {

using testing::ExpectColourNear;
using testing::MakeOffscreenDevice;

// Width and height of the offscreen target. Several tests use literal coordinates that assume 64,
// such as the quad from 8 to 56 and the pixel (60, 60), so a new size means revisiting them.
constexpr int kSize = 64;

// Corners come in strip order: top left, top right, bottom left, bottom right. Positions are
// already in pixels with y running downwards, so no transform is needed, and the first triangle is
// clockwise on the screen. Texture coordinates span 0 to 1 across the quad.
std::array<TLVertex, 4> ScreenQuad(float l, float t, float r, float b, uint32_t colour, float z = 0.0f) {
    return {TLVertex{l, t, z, 1, colour, 0, 0, 0}, TLVertex{r, t, z, 1, colour, 0, 1, 0},
            TLVertex{l, b, z, 1, colour, 0, 0, 1}, TLVertex{r, b, z, 1, colour, 0, 1, 1}};
}

// A square facing the eye at depth z, strip order as the screen shows it.
std::array<TerrainVertex, 4> FacingSquare(float half, float z) {
    // The normal (0, 0, -1) points back at an eye looking along +z. Here y runs upwards, so the
    // top corners take +half, the opposite of ScreenQuad.
    return {TerrainVertex{-half, half, z, 0, 0, -1, 0, 0}, TerrainVertex{half, half, z, 0, 0, -1, 1, 0},
            TerrainVertex{-half, -half, z, 0, 0, -1, 0, 1}, TerrainVertex{half, -half, z, 0, 0, -1, 1, 1}};
}

// A left-handed view from the origin along +z, with clip depth from 0 to 1. The 45 degree field of
// view shows about 0.41 times the depth to each side of the centre, so a FacingSquare whose half
// equals its depth covers the whole target.
void UsePerspective(RenderDevice& device) {
    device.SetTransform(TransformKind::View, glm::mat4(1.0f));
    device.SetTransform(TransformKind::Projection, glm::perspectiveLH_ZO(glm::pi<float>() / 4, 1.0f, 0.1f, 100.0f));
}

// Owns the offscreen device through gl_ and hands tests the plain pointer device_, which is valid
// only as long as gl_ lives.
class GlDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gl_ = MakeOffscreenDevice(kSize, kSize);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use device_
        // without checking it for null.
        ASSERT_NE(gl_.device, nullptr) << "no OpenGL 3.3 device";
        device_ = gl_.device.get();
    }
    // Ends the frame and returns its picture. The read comes straight after Present because a
    // later Clear starts the next frame, after which the presented image may no longer be
    // readable, as PresentsIntoAWindow shows. Present also moves the current draw counts to
    // LastFrameStats.
    QImage Frame() {
        device_->Present();
        return device_->ReadPresentedImage();
    }
    testing::OffscreenDevice gl_;
    RenderDevice* device_ = nullptr;
};

// Checks the fixed lighting sum per channel: material ambient times global ambient, plus material
// diffuse times light diffuse times the cosine between normal and light.
TEST_F(GlDeviceTest, LitFlatQuadTakesItsColourFromLightAndAmbient) {
    // Looking straight down at a horizontal square lit by the engine's light.
    device_->SetTransform(TransformKind::View,
                          glm::lookAtLH(glm::vec3(0, 5, 0), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1)));
    device_->SetTransform(TransformKind::Projection, glm::perspectiveLH_ZO(glm::pi<float>() / 4, 1.0f, 0.1f, 100.0f));
    RenderStates states = device_->GetRenderStates();
    states.ambient = 0x00C8C8C8;
    device_->SetRenderStates(states);
    Material material;
    material.diffuse = {0.5f, 0.25f, 0.5f, 1.0f};
    material.ambient = {0.2f, 0.2f, 0.4f, 1.0f};
    device_->SetMaterial(material);
    DirectionalLight light;
    light.diffuse = {0.9f, 0.9f, 0.9f, 1.0f};
    // The direction has unit length and the square's normal is (0, 1, 0), so the cosine is simply
    // 0.9284767, the factor used in lambert below.
    light.direction = {0.0f, -0.9284767f, 0.3713907f};
    device_->SetLight(light);
    device_->LightEnable(true);
    device_->SetVertexShader(VertexFormat::Terrain);
    const std::array<TerrainVertex, 4> square = {
        TerrainVertex{-5, 0, 5, 0, 1, 0, 0, 0}, TerrainVertex{5, 0, 5, 0, 1, 0, 1, 0},
        TerrainVertex{-5, 0, -5, 0, 1, 0, 0, 1}, TerrainVertex{5, 0, -5, 0, 1, 0, 1, 1}};
    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
    // Culling is switched off so that the result rests on lighting alone, not on the winding of
    // the square. Starting from GetRenderStates keeps the ambient colour set above.
    device_->SetRenderStates([&] {
        auto s = device_->GetRenderStates();
        s.cull = CullMode::None;
        return s;
    }());
    device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, square.data(), sizeof(TerrainVertex));
    // 0xC8 is 200, hence 200 / 255. Red becomes 255 * (0.2 * 0.7843 + 0.5 * 0.8356), about 147;
    // green comes to 93 and blue to 187.
    const double ambient = 200.0 / 255.0, lambert = 0.9 * 0.9284767;
    const auto expected = [&](double m, double a) {
        return static_cast<int>(std::lround(255 * (a * ambient + m * lambert)));
    };
    ExpectColourNear(Frame().pixelColor(kSize / 2, kSize / 2), expected(0.5, 0.2), expected(0.25, 0.2),
                     expected(0.5, 0.4));
}

// One fog setup: a square of the given half size at the given depth, and how much of its own
// colour should remain at the centre of the screen.
struct FogCase {
    const char* name;
    float depth;
    float half;
    bool rangeBased;
    double visibleFraction; // share of the surface colour left after fog
};

class FogTest : public GlDeviceTest, public ::testing::WithParamInterface<FogCase> {};

// The surface is drawn unlit and white, the fog is red. Red therefore stays at 255 whatever the
// fog, while green and blue equal 255 times the visible fraction.
TEST_P(FogTest, LinearVertexFogBlendsTowardsTheFogColour) {
    const FogCase c = GetParam();
    UsePerspective(*device_);
    RenderStates states = device_->GetRenderStates();
    states.lighting = false;
    states.fogEnable = true;
    states.fogVertexMode = FogMode::Linear;
    // Linear fog leaves (12 - d) / 10 of the surface colour, clamped to 0 and 1. Depth 7 gives
    // 0.5, depth 10 gives 0.2, and depths 1 and 20 clamp to 1 and 0.
    states.fogStart = 2.0f;
    states.fogEnd = 12.0f;
    states.rangeFogEnable = c.rangeBased;
    states.fogColour = 0x00FF0000;
    device_->SetRenderStates(states);
    device_->SetVertexShader(VertexFormat::Terrain);
    // The background is green, which no case expects, so a square that was never drawn cannot pass
    // for a fully fogged or a clear one.
    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF00FF00, 1.0f, 0);
    const auto square = FacingSquare(c.half, c.depth);
    device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, square.data(), sizeof(TerrainVertex));
    const QColor centre = Frame().pixelColor(kSize / 2, kSize / 2);
    const int surface = static_cast<int>(std::lround(255 * c.visibleFraction));
    ExpectColourNear(centre, 255, surface, surface, 3);
}

// The last two cases draw the same square and differ only in rangeBased. Fog is worked out at the
// vertices and interpolated, so with range fog the centre is fully fogged too, although its own
// distance of 10 would leave 0.2.
INSTANTIATE_TEST_SUITE_P(Depths, FogTest,
                         ::testing::Values(FogCase{"BeforeStart", 1.0f, 1.0f, false, 1.0},
                                           FogCase{"Halfway", 7.0f, 7.0f, false, 0.5},
                                           FogCase{"BeyondEnd", 20.0f, 20.0f, false, 0.0},
                                           // Corners 10·√3 ≈ 17.3 away: past the end by range, not by depth.
                                           FogCase{"RangeReachesFarCorners", 10.0f, 10.0f, true, 0.0},
                                           FogCase{"DepthIgnoresCorners", 10.0f, 10.0f, false, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlDeviceTest, WireframeLeavesTheInsideOfAQuadEmpty) {
    for (FillMode fill : {FillMode::Solid, FillMode::Wireframe}) {
        RenderStates states = device_->GetRenderStates();
        states.fill = fill;
        device_->SetRenderStates(states);
        device_->SetVertexShader(VertexFormat::Transformed);
        device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
        const auto quad = ScreenQuad(8, 8, 56, 56, 0xFFFFFFFF);
        device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(TLVertex));
        const QImage frame = Frame();
        // The strip's diagonal runs from (56, 8) to (8, 56) and is drawn in wireframe as well. In
        // row 40 it passes near column 23, so column 20 is inside the quad but clear of the line.
        EXPECT_EQ(frame.pixelColor(20, 40).red(), fill == FillMode::Solid ? 255 : 0);
        // The edge at x = 8 lies exactly between pixel columns 7 and 8, and a line may be
        // rasterised into either, so the brighter of the two counts.
        const int edge = std::max(frame.pixelColor(7, 30).red(), frame.pixelColor(8, 30).red());
        EXPECT_EQ(edge, 255) << "the left edge is drawn either way";
    }
}

// No cull mode is set here, so this checks the one a new device starts with. Winding is judged as
// seen on the screen, with y running downwards.
TEST_F(GlDeviceTest, CounterClockwiseCullingDropsTrianglesWoundAgainstTheScreen) {
    device_->SetVertexShader(VertexFormat::Transformed);
    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
    const std::array<TLVertex, 3> clockwise = {TLVertex{0, 0, 0, 1, 0xFFFFFFFF}, TLVertex{30, 0, 0, 1, 0xFFFFFFFF},
                                               TLVertex{0, 30, 0, 1, 0xFFFFFFFF}};
    const std::array<TLVertex, 3> counterClockwise = {
        TLVertex{64, 64, 0, 1, 0xFFFFFFFF}, TLVertex{64, 34, 0, 1, 0xFFFFFFFF}, TLVertex{34, 64, 0, 1, 0xFFFFFFFF}};
    device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, clockwise.data(), sizeof(TLVertex));
    device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, counterClockwise.data(), sizeof(TLVertex));
    const QImage frame = Frame();
    EXPECT_EQ(frame.pixelColor(5, 5).red(), 255);
    // The pixel (60, 60) lies inside the second triangle, so black means that the triangle was
    // culled and not merely missed.
    EXPECT_EQ(frame.pixelColor(60, 60).red(), 0);
}

// Only a clear is done, without a draw, so the ramp has to act on the finished picture, and the
// image read back has to include it.
TEST_F(GlDeviceTest, GammaRampIsTheLastColourLookup) {
    GammaRamp inverted;
    for (int i = 0; i < 256; ++i) {
        // Ramp entries have 16 bits, and 257 maps 255 to 65535 exactly. For the clear colour (200,
        // 100, 50), red gives 55, green is halved to 50, and blue is 255 whatever goes in.
        const auto v = static_cast<uint16_t>((255 - i) * 257);
        inverted.red[i] = v;
        inverted.green[i] = static_cast<uint16_t>(i * 257 / 2);
        inverted.blue[i] = 65535;
    }
    device_->SetGammaRamp(inverted);
    device_->Clear(ClearFlags::Target, 0xFFC86432, 1.0f, 0);
    ExpectColourNear(Frame().pixelColor(3, 3), 255 - 200, 50, 255, 1);
}

// Each Present keeps the frame in the back buffer for the next one to build on: what is not
// cleared or drawn over shows the last frame, however the device shows its frames.
TEST_F(GlDeviceTest, WhatAFrameLeavesUntouchedShowsThePreviousFrame) {
    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFFC80000, 1.0f, 0);
    ExpectColourNear(Frame().pixelColor(3, 3), 200, 0, 0);
    device_->Clear(ClearFlags::ZBuffer, 0, 1.0f, 0); // depth only
    ExpectColourNear(Frame().pixelColor(3, 3), 200, 0, 0);
    ExpectColourNear(Frame().pixelColor(3, 3), 200, 0, 0); // presented again with nothing drawn

    // A quad over the left half drawn on the last frame, no clear at all.
    device_->Clear(ClearFlags::Target, 0xFF0000C8, 1.0f, 0);
    // Blue is presented first, so the right half of the next frame can get its colour only from
    // what was carried over.
    Frame();
    device_->SetVertexShader(VertexFormat::Transformed);
    const auto left = ScreenQuad(0, 0, kSize / 2.0f, kSize, 0xFF00C800);
    device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, left.data(), sizeof(TLVertex));
    QImage image = Frame();
    ExpectColourNear(image.pixelColor(3, 3), 0, 200, 0);
    ExpectColourNear(image.pixelColor(kSize - 3, 3), 0, 0, 200);

    // A clear of part of the target keeps the rest.
    DeviceViewport half = device_->GetViewport();
    // Clear reaches only the area inside the viewport, so narrowing it to 32 columns limits the
    // clear to the left half. The full viewport is put back before the frame is read.
    const DeviceViewport whole = half;
    half.width = kSize / 2;
    device_->SetViewport(half);
    device_->Clear(ClearFlags::Target, 0xFFC8C800, 1.0f, 0);
    device_->SetViewport(whole);
    image = Frame();
    ExpectColourNear(image.pixelColor(3, 3), 200, 200, 0);
    ExpectColourNear(image.pixelColor(kSize - 3, 3), 0, 0, 200);
}

// The offscreen device trades its two images at Present, so the untouched back buffer holds the
// frame before the last one; taken as it is, a frame drawn over part of it keeps that frame's rest.
TEST_F(GlDeviceTest, BackBufferAgeNamesThePictureItStillHolds) {
    EXPECT_EQ(device_->PresentCount(), 0u);
    // Age 0 means that the back buffer holds no presented picture; otherwise the age tells how
    // many presents ago its picture was shown.
    EXPECT_EQ(device_->BackBufferAge(), 0);
    device_->Clear(ClearFlags::Target, 0xFFC80000, 1.0f, 0); // red
    Frame();
    EXPECT_EQ(device_->BackBufferAge(), 0) << "the other image has shown nothing yet";
    device_->Clear(ClearFlags::Target, 0xFF0000C8, 1.0f, 0); // blue
    Frame();
    EXPECT_EQ(device_->PresentCount(), 2u);
    EXPECT_TRUE(device_->BackBufferUntouched());
    // Red went into the first image and blue into the second, so after two swaps the back buffer
    // is the red one again, two presents old.
    ASSERT_EQ(device_->BackBufferAge(), 2);

    // Accepting the buffer makes its age read 1, and the drawing that follows lands on the red
    // picture instead of a copy of the blue frame. It is called while the buffer is still
    // untouched, before the draw.
    device_->AcceptBackBufferAsIs();
    EXPECT_EQ(device_->BackBufferAge(), 1);
    device_->SetVertexShader(VertexFormat::Transformed);
    const auto left = ScreenQuad(0, 0, kSize / 2.0f, kSize, 0xFF00C800);
    device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, left.data(), sizeof(TLVertex));
    EXPECT_FALSE(device_->BackBufferUntouched());
    const QImage image = Frame();
    ExpectColourNear(image.pixelColor(3, 3), 0, 200, 0);
    ExpectColourNear(image.pixelColor(kSize - 3, 3), 200, 0, 0); // the red frame's rest

    // Without accepting it, the device shows the last frame under a partial drawing.
    device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, left.data(), sizeof(TLVertex));
    ExpectColourNear(Frame().pixelColor(kSize - 3, 3), 200, 0, 0); // the last frame's rest, not blue
}

TEST_F(GlDeviceTest, ColourKeyedTexelIsTransparent) {
    testing::TempFolder folder;
    // BMP stores the colours without loss, so the magenta texel still equals the key exactly when
    // it is loaded.
    QImage art(2, 2, QImage::Format_RGB32);
    art.setPixel(0, 0, 0xFFFF00FF); // magenta: the key
    art.setPixel(1, 0, 0xFFFFFFFF);
    art.setPixel(0, 1, 0xFFFFFFFF);
    art.setPixel(1, 1, 0xFFFFFFFF);
    ASSERT_TRUE(art.save(QString::fromStdString((folder.path() / "key.bmp").string()), "BMP"));
    // The target format has a single alpha bit, so a texel is either fully transparent or fully
    // opaque. The keyed one gets alpha 0.
    auto image = LoadTextureImageFile(folder.path() / "key.bmp", 0, 0, SurfaceFormat::A1R5G5B5, 0xFFFF00FF);
    ASSERT_TRUE(image.ok());
    auto texture = device_->CreateTexture(*image);
    ASSERT_TRUE(texture.ok());
    EXPECT_EQ((*texture)->Format(), SurfaceFormat::A1R5G5B5);

    RenderStates states = device_->GetRenderStates();
    // Alpha alone hides nothing; it takes this blend to turn alpha 0 into the blue background and
    // alpha 1 into the texel's colour.
    states.alphaBlendEnable = true;
    states.srcBlend = BlendFactor::SrcAlpha;
    states.destBlend = BlendFactor::InvSrcAlpha;
    device_->SetRenderStates(states);
    device_->SetTexture(*texture);
    device_->SetVertexShader(VertexFormat::Transformed);
    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF0000FF, 1.0f, 0);
    const auto quad = ScreenQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(TLVertex));
    const QImage frame = Frame();
    // Each texel covers 32 by 32 pixels: (10, 10) falls in the keyed texel and (50, 10) in the
    // white one beside it. The tolerance of 0 leaves no room for a mix with neighbouring texels.
    ExpectColourNear(frame.pixelColor(10, 10), 0, 0, 255, 0); // the keyed texel shows the background
    ExpectColourNear(frame.pixelColor(50, 10), 255, 255, 255, 0);
}

TEST_F(GlDeviceTest, TextBlendsWithTheAlphaOfItsColour) {
    auto font = device_->CreateFont("Verdana", 9, true);
    // The brightest red value in the text area stands for a fully covered glyph pixel, since
    // smoothed glyph edges are dimmer. Over black, alpha 0x80 should leave 255 * 128 / 255 = 128.
    int brightest[2] = {0, 0};
    const uint32_t colours[2] = {0x80FFFFFF, 0xFFFFFFFF};
    for (int i = 0; i < 2; ++i) {
        device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
        device_->DrawText(*font, "MMMM", Rect{0, 0, kSize, 15}, colours[i]);
        const QImage frame = Frame();
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < kSize; ++x) brightest[i] = std::max(brightest[i], frame.pixelColor(x, y).red());
        EXPECT_EQ(frame.pixelColor(10, 40).red(), 0) << "nothing below the rectangle";
    }
    EXPECT_GE(brightest[1], 250);
    EXPECT_NEAR(brightest[0], 128, 3);
}

TEST_F(GlDeviceTest, MapTextureTexelsCanBeLockedAndWritten) {
    auto texture = device_->CreateTexture(128, 128, SurfaceFormat::R5G6B5);
    ASSERT_TRUE(texture.ok());
    auto locked = device_->LockRect(**texture);
    ASSERT_TRUE(locked.ok());
    // R5G6B5 takes two bytes per texel, so a row of 128 texels is 256 bytes, and the locked span
    // covers all 128 rows.
    EXPECT_EQ(locked->pitch, 256);
    EXPECT_EQ(locked->bits.size(), 256u * 128u);
    EXPECT_TRUE(device_->UnlockRect(**texture).ok());
}

TEST_F(GlDeviceTest, FrameStatsCountDrawCallsAndTriangles) {
    device_->SetVertexShader(VertexFormat::Transformed);
    const auto quad = ScreenQuad(0, 0, 10, 10, 0xFFFFFFFF);
    device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(TLVertex));
    // The list call reads only the first three of the quad's four vertices. Two triangles from the
    // strip and one from the list make 3.
    device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, quad.data(), sizeof(TLVertex));
    EXPECT_EQ(device_->CurrentFrameStats().drawCalls, 2u);
    EXPECT_EQ(device_->CurrentFrameStats().triangles, 3u);
    // Present closes the count: the totals move to LastFrameStats and the current ones start again
    // at zero.
    device_->Present();
    EXPECT_EQ(device_->LastFrameStats().drawCalls, 2u);
    EXPECT_EQ(device_->CurrentFrameStats().drawCalls, 0u);
}

// Two quads given once as eight vertices and drawn through indices, beside the same quads drawn
// vertex by vertex; an index past the vertices draws nothing.
TEST_F(GlDeviceTest, IndexedClientDrawsMatchTheUnindexedOnes) {
    device_->SetVertexShader(VertexFormat::Transformed);
    const auto left = ScreenQuad(0, 0, kSize / 2.0f, kSize, 0xFF00C800);
    const auto right = ScreenQuad(kSize / 2.0f, 0, kSize, kSize, 0xFFC80000);
    std::vector<TLVertex> vertices(left.begin(), left.end());
    vertices.insert(vertices.end(), right.begin(), right.end());
    // The second triangle of a strip, 1 2 3, has its winding flipped, so as a list it is written 2
    // 1 3 to stay clockwise and not be culled. Indices 4 to 7 repeat the pattern for the right
    // quad.
    const std::vector<uint32_t> indices = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};

    device_->Clear(ClearFlags::Target, 0xFF0000C8, 1.0f, 0);
    device_->DrawStreamedIndexed(PrimitiveType::TriangleList, 8, 4, indices.data(), vertices.data(), sizeof(TLVertex));
    EXPECT_EQ(device_->CurrentFrameStats().triangles, 4u);
    const QImage indexed = Frame();
    device_->Clear(ClearFlags::Target, 0xFF0000C8, 1.0f, 0);
    device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, left.data(), sizeof(TLVertex));
    device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, right.data(), sizeof(TLVertex));
    EXPECT_EQ(indexed, Frame());
    ExpectColourNear(indexed.pixelColor(3, 3), 0, 200, 0);
    ExpectColourNear(indexed.pixelColor(kSize - 3, 3), 200, 0, 0);

    // The eight vertices have indices 0 to 7, so 8 is the first one out of range. The whole call
    // is dropped and not counted, and the blue clear stays visible.
    const std::vector<uint32_t> past = {0, 1, 8};
    device_->Clear(ClearFlags::Target, 0xFF0000C8, 1.0f, 0);
    device_->DrawStreamedIndexed(PrimitiveType::TriangleList, 8, 1, past.data(), vertices.data(), sizeof(TLVertex));
    EXPECT_EQ(device_->CurrentFrameStats().drawCalls, 0u);
    ExpectColourNear(Frame().pixelColor(3, 3), 0, 0, 200);
}

// Three lit squares of one buffer placed by world matrices: one instanced call gives the picture of
// one call per matrix, counts as one call with every instance's triangles, and leaves the next plain
// draw to the device's own world transform.
TEST_F(GlDeviceTest, InstancedDrawsMatchOneDrawPerWorldMatrix) {
    UsePerspective(*device_);
    // The view is shifted away from the identity, so a draw that left it out of the instance
    // transform would give a different picture.
    device_->SetTransform(TransformKind::View, glm::translate(glm::mat4(1.0f), glm::vec3(0.1f, 0.0f, 0.3f)));
    DirectionalLight light;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0.3f, -0.2f, 1.0f};
    device_->SetLight(light);
    device_->LightEnable(true);
    Material material;
    material.diffuse = material.ambient = {0.8f, 0.5f, 0.3f, 1.0f};
    device_->SetMaterial(material);
    const auto square = FacingSquare(0.5f, 0.0f);
    auto vertices = device_->CreateVertexBuffer(VertexFormat::Terrain, std::as_bytes(std::span(square)));
    const std::vector<uint32_t> strip = {0, 1, 2, 2, 1, 3};
    auto indices = device_->CreateIndexBuffer(strip);
    std::vector<glm::mat4> worlds;
    for (const glm::vec3 at : {glm::vec3(-1.2f, 0.6f, 5), glm::vec3(0.4f, -0.3f, 6), glm::vec3(1.0f, 1.0f, 4)})
        worlds.push_back(
            glm::rotate(glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(1.3f)), 0.4f, glm::vec3(0, 1, 0)));

    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000040, 1.0f, 0);
    device_->DrawIndexedInstanced(*vertices, *indices, 0, 6, worlds);
    EXPECT_EQ(device_->CurrentFrameStats().drawCalls, 1u);
    // Six indices are two triangles, times three instances. The counts are read before the plain
    // draw below adds its own.
    EXPECT_EQ(device_->CurrentFrameStats().triangles, 6u);
    device_->SetTransform(TransformKind::World, glm::translate(glm::mat4(1.0f), glm::vec3(0, -1.2f, 5)));
    device_->DrawIndexed(*vertices, *indices, 0, 6);
    const QImage instanced = Frame();

    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000040, 1.0f, 0);
    for (const glm::mat4& world : worlds) {
        device_->SetTransform(TransformKind::World, world);
        device_->DrawIndexed(*vertices, *indices, 0, 6);
    }
    // The loop leaves the last instance's matrix as the world transform, so the matrix of the
    // fourth square has to be set again.
    device_->SetTransform(TransformKind::World, glm::translate(glm::mat4(1.0f), glm::vec3(0, -1.2f, 5)));
    device_->DrawIndexed(*vertices, *indices, 0, 6);
    const QImage perMatrix = Frame();
    EXPECT_EQ(instanced, perMatrix);
    // Two empty pictures would also be equal, so more than an eighth of the pixels, 512 of 4096,
    // have to differ from the background.
    int lit = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) lit += instanced.pixelColor(x, y) != QColor(0, 0, 0x40);
    EXPECT_GT(lit, kSize * kSize / 8);

    device_->DrawIndexedInstanced(*vertices, *indices, 0, 6, {});
    // Starting at 3 and reading 6 would need nine indices where the buffer has six. Like the empty
    // instance list above, the call draws nothing and is not counted.
    device_->DrawIndexedInstanced(*vertices, *indices, 3, 6, worlds); // past the indices
    EXPECT_EQ(device_->CurrentFrameStats().drawCalls, 0u);
}

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
namespace {

// One way to present: in a window or full screen, with multisampling off unless a type is given.
struct WindowCase {
    const char* name;
    bool windowed;
    int32_t multiSampleType = 0;
};

class WindowPresentTest : public ::testing::TestWithParam<WindowCase> {};

// The window's own buffers follow the window; the device draws at the size it was made with and
// reads its frames back at that size, whatever size the window has taken since.
TEST_P(WindowPresentTest, PresentsIntoAWindow) {
    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.resize(200, 150);
    window.show();
    auto display = GlDisplay::Create();
    ASSERT_TRUE(display.ok());
    PresentParameters p;
    p.windowed = GetParam().windowed;
    p.multiSampleType = GetParam().multiSampleType;
    // A multisampled device needs Discard; RefusesWhatTheDeviceCannotTake checks that the copying
    // swap effect is turned down.
    p.swapEffect = p.multiSampleType ? SwapEffect::Discard : p.windowed ? SwapEffect::CopyVSync : SwapEffect::Flip;
    p.presentationInterval = p.windowed ? 0 : PresentIntervalImmediate;
    // A windowed device given size 0 takes the size of its window, here 200 by 150. Full screen
    // has to name a size.
    p.backBufferWidth = p.windowed ? 0 : 320;
    p.backBufferHeight = p.windowed ? 0 : 240;
    p.backBufferFormat = SurfaceFormat::X8R8G8B8;
    p.backBufferCount = 1;
    auto device = (*display)->CreateDevice(0, RenderTarget{&window, {}}, Behaviour::SoftwareVertexProcessing, p);
    ASSERT_TRUE(device.ok()) << device.error().description;
    RenderDevice& d = **device;
    const QSize own = p.windowed ? QSize(200, 150) : QSize(320, 240);
    const DeviceViewport viewport = d.GetViewport();
    EXPECT_EQ(viewport.width, uint32_t(own.width()));
    EXPECT_EQ(viewport.height, uint32_t(own.height()));
    EXPECT_EQ(window.visibility() == QWindow::FullScreen, !p.windowed);
    EXPECT_TRUE(d.ReadPresentedImage().isNull()) << "nothing presented yet";
    d.Clear(ClearFlags::Target, 0xFF336699, 1.0f, 0);
    d.Present();
    // A clear is not a draw call, and neither is the device's own work of bringing the frame to
    // the window.
    EXPECT_EQ(d.LastFrameStats().drawCalls, 0u);

    uint32_t colour = 0xFF102030;
    // The sizes are smaller, larger and differently shaped than the back buffer, and the last one
    // returns to the starting size.
    for (const QSize size : {QSize(200, 149), QSize(64, 48), QSize(400, 300), QSize(120, 150), QSize(200, 150)}) {
        window.resize(size);
        // Lets the resize reach the window before the next frame is drawn.
        QCoreApplication::processEvents();
        // Each frame gets its own colour, a step of 8 per channel, so a picture left from the
        // frame before would fail at tolerance 0. Five steps carry over into no neighbouring
        // channel.
        colour += 0x00080808;
        d.Clear(ClearFlags::Target, colour, 1.0f, 0);
        d.Present();
        const QImage frame = d.ReadPresentedImage();
        ASSERT_EQ(frame.size(), own) << "window " << size.width() << " x " << size.height();
        // The opposite corners show that the whole back buffer is read back, even the part that
        // would not fit into a window of 64 by 48.
        for (const QPoint at : {QPoint(0, 0), QPoint(own.width() - 1, own.height() - 1), QPoint(100, 75)})
            ExpectColourNear(frame.pixelColor(at), (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, 0);
    }
    d.Clear(ClearFlags::Target, 0xFF000000, 1.0f, 0);
    EXPECT_TRUE(d.ReadPresentedImage().isNull()) << "the next frame has begun over the presented one";
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowPresentTest,
                         ::testing::Values(WindowCase{"Windowed", true}, WindowCase{"FullScreen", false},
                                           WindowCase{"WindowedMultisampled", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each refused request has one thing wrong with it. The last request differs from the refused
// multisampled one in its swap effect and behaviour flag, and has to succeed even without a
// window.
TEST(DeviceCreationTest, RefusesWhatTheDeviceCannotTake) {
    auto display = GlDisplay::Create();
    ASSERT_TRUE(display.ok());
    PresentParameters fullScreenZero; // what an engine whose options were never set asks for
    EXPECT_FALSE((*display)->CreateDevice(0, RenderTarget{}, Behaviour::HardwareVertexProcessing, fullScreenZero).ok());
    PresentParameters windowed;
    windowed.windowed = true;
    EXPECT_FALSE((*display)->CreateDevice(0, RenderTarget{}, 0, windowed).ok()) << "no vertex processing named";
    EXPECT_FALSE((*display)->CreateDevice(1, RenderTarget{}, Behaviour::HardwareVertexProcessing, windowed).ok())
        << "there is no second adapter";
    PresentParameters multisampledCopy = windowed;
    multisampledCopy.multiSampleType = 2;
    multisampledCopy.swapEffect = SwapEffect::CopyVSync;
    EXPECT_FALSE(
        (*display)->CreateDevice(0, RenderTarget{}, Behaviour::HardwareVertexProcessing, multisampledCopy).ok());
    PresentParameters multisampled = multisampledCopy;
    multisampled.swapEffect = SwapEffect::Discard;
    // PureDevice is enough as the behaviour here, while 0 was refused above.
    auto device = (*display)->CreateDevice(0, RenderTarget{}, Behaviour::PureDevice, multisampled);
    ASSERT_TRUE(device.ok());
    EXPECT_GE((*device)->GetDeviceCaps().multisampleCount, 2);
    // This structure was passed only to refused calls; the device was made from a copy of it, so
    // its width has to stay 0.
    EXPECT_EQ(windowed.backBufferWidth, 0) << "only the parameters passed are filled in";
}

} // namespace
} // namespace orvalis::viewer

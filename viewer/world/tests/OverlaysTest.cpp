#include "viewer/world/Overlays.h"

#include <gtest/gtest.h>

namespace orvalis::viewer {
namespace {

TEST(OverlaysTest, SkyBandRepeatsAfterAFullTurn) {
    SkyVertices at0 = LayoutSkyVerts(314, 211), at360 = at0;
    PositionSky(at0, 0, 314);
    PositionSky(at360, 360, 314);
    // At 0° the screen shows the right half of quad 0 and the left half of quad 1.
    EXPECT_FLOAT_EQ(at0[0].x, -2 * 314 + 157);
    EXPECT_FLOAT_EQ(at0[1].x, 157);
    // At 360° quads 4 and 5 (the same textures as 0 and 1) are in their place.
    EXPECT_FLOAT_EQ(at360[16].x, at0[0].x);
    EXPECT_FLOAT_EQ(at360[21].x, at0[5].x);
    for (const TLVertex& v : at0) {
        EXPECT_EQ(v.z, 1.0f);
        EXPECT_EQ(v.colour, 0x00FFFFFFu);
    }
    EXPECT_EQ(at0[2].y, 211.0f);
}

TEST(OverlaysTest, StatusWindowSlidesFourPixelsAFrame) {
    Quad status = MakeScreenQuad(0, 0, 200, 100, 0, 0x80FFFFFF);
    int frames = 0;
    while (status[0].y > -84.0f && frames < 100) {
        SlideStatusWindow(status, false);
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    SlideStatusWindow(status, false);
    EXPECT_EQ(status[0].y, -84.0f); // stops there
    for (int n = 0; n < 21; ++n) SlideStatusWindow(status, true);
    EXPECT_EQ(status[0].y, 0.0f);
    EXPECT_EQ(status[3].y, 100.0f);
    SlideStatusWindow(status, true);
    EXPECT_EQ(status[0].y, 0.0f);
}

TEST(OverlaysTest, CompassTurnsWithTheHeading) {
    clsMaths maths;
    maths.GenerateSINCOSlookupTable();
    Quad compass = MakeScreenQuad(576, 0, 640, 64, 0, 0x80FFFFFF);
    PlaceCompassVerts(compass, 46.0f, 640.0f, maths); // K = 0
    EXPECT_FLOAT_EQ(compass[0].x, 608.0f);
    EXPECT_FLOAT_EQ(compass[0].y, 64.0f);
    EXPECT_FLOAT_EQ(compass[1].x, 576.0f); // K − 90
    EXPECT_NEAR(compass[1].y, 32.0f, 1e-4);
    EXPECT_FLOAT_EQ(compass[2].x, 640.0f);           // K + 90
    EXPECT_NEAR(compass[3].y, 0.0f, 1e-4);           // K + 180
    EXPECT_EQ(compass[3].tu, 1.0f);                  // the rest stays as laid out
    PlaceCompassVerts(compass, 0.0f, 640.0f, maths); // K = −46 and K + 180 = 134: both wrap once
    EXPECT_NEAR(compass[0].x, 608.0f + 32.0f * std::sin(-46 * 0.017453292), 1e-4);
}

TEST(OverlaysTest, MapConeIsCappedToTheMap) {
    CullingCone cone;
    cone.A = {40, 40};
    cone.P1 = {600, 10};
    cone.P2 = {20, -80};
    const auto triangle = MakeMapConeTriangle(cone, 480);
    EXPECT_EQ(triangle[0].x, 10.0f);
    EXPECT_EQ(triangle[0].y, 362.0f);
    EXPECT_EQ(triangle[0].colour, 0x400000FFu);
    EXPECT_EQ(triangle[1].x, 128.0f);
    EXPECT_EQ(triangle[1].y, 354.5f);
    EXPECT_EQ(triangle[2].y, 352.0f); // raised to the map's top
    EXPECT_EQ(triangle[2].colour, 0x40FFFF00u);
    const Quad map = MakeMapQuad(480);
    EXPECT_EQ(map[0].y, 352.0f);
    EXPECT_EQ(map[3].x, 128.0f);
    EXPECT_EQ(map[3].y, 480.0f);
    EXPECT_EQ(map[0].colour, 0x40FFFFFFu);
}

} // namespace
} // namespace orvalis::viewer

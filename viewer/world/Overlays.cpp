/*
 * Lays out the flat parts of the frame directly in pixels. The quads share MakeScreenQuad's corner
 * order, on which the sky's edge test and the compass angles depend. Sky and compass positions are
 * recomputed from the angle on each call, while the status window steps on from where it stands,
 * so its speed follows the number of calls.
 */
#include "viewer/world/Overlays.h"

#include <algorithm>

#include "shared/Numeric.h"

namespace orvalis::viewer {

namespace {
TLVertex MakeTL(float x, float y, float z, uint32_t colour, float tu, float tv) {
    return {x, y, z, 1.0f, colour, 0u, tu, tv};
}
} // namespace

Quad MakeScreenQuad(float left, float top, float right, float bottom, float z, uint32_t colour) {
    return {MakeTL(left, top, z, colour, 0, 0), MakeTL(right, top, z, colour, 1, 0),
            MakeTL(left, bottom, z, colour, 0, 1), MakeTL(right, bottom, z, colour, 1, 1)};
}

namespace {
float SkyLayoutX(int vertex, float W) {
    // Corners 1 and 3 of a quad are its right ones: vertices 4 and 5, in quad 1, lie at 0 and 2·W.
    const int q = vertex / 4;
    const bool rightEdge = vertex % 4 == 1 || vertex % 4 == 3;
    return static_cast<float>(rightEdge ? 2 * q : 2 * q - 2) * W;
}
} // namespace

SkyVertices LayoutSkyVerts(float W, float H) {
    SkyVertices sky;
    for (int q = 0; q < 6; ++q) {
        const Quad quad = MakeScreenQuad(SkyLayoutX(4 * q, W), 0.0f, SkyLayoutX(4 * q + 1, W), H, 1.0f, 0x00FFFFFFu);
        std::copy(quad.begin(), quad.end(), sky.begin() + 4 * q);
    }
    return sky;
}

void PositionSky(SkyVertices& SkyVerts, float angle, float W) {
    // The two end shifts are 8·W apart, the width of four quads, so quad 4 at one end covers the
    // span quad 0 has at the other.
    const float shift = clsMaths::BLEND(0.5f, -7.5f, angle / 360.0f) * W;
    for (int k = 0; k < 24; ++k) SkyVerts[k].x = SkyLayoutX(k, W) + shift;
}

void SlideStatusWindow(Quad& StatWinVerts, bool bShowStats) {
    float step = 0.0f;
    if (bShowStats && StatWinVerts[0].y < 0.0f) step = 4.0f;
    // The limit is about −82 and is tested before the step, so hiding from 0 stops at −84 after 21
    // steps.
    if (!bShowStats && StatWinVerts[0].y > -105.0f / 128.0f * 100.0f) step = -4.0f;
    for (TLVertex& v : StatWinVerts) v.y += step;
}

void PlaceCompassVerts(Quad& CompassVerts, float CamAng, float viewportWidth, const clsMaths& maths) {
    const int32_t k = RoundToInt32(CamAng - 46.0f);
    // Corners 0 and 3 lie opposite each other, as do 1 and 2, so their angles differ by 180.
    const int32_t angles[4] = {k, k - 90, k + 90, k + 180};
    for (int n = 0; n < 4; ++n) {
        const auto a = static_cast<int16_t>(angles[n]);
        CompassVerts[n].x = viewportWidth - 32.0f + 32.0f * maths.SinOf(a);
        CompassVerts[n].y = 32.0f + 32.0f * maths.CosOf(a);
    }
}

Quad MakeMapQuad(float viewportHeight) {
    return MakeScreenQuad(0.0f, viewportHeight - 128.0f, 128.0f, viewportHeight, 0.0f, 0x40FFFFFFu);
}

std::array<TLVertex, 3> MakeMapConeTriangle(const CullingCone& cone, float viewportHeight) {
    const float top = viewportHeight - 128.0f;
    auto onMap = [top](Vector2 p, uint32_t colour) { return MakeTL(p.x / 4.0f, p.y / 4.0f + top, 0.0f, colour, 0, 0); };
    std::array<TLVertex, 3> triangle = {onMap(cone.A, 0x400000FFu), onMap(cone.P1, 0x40FFFF00u),
                                        onMap(cone.P2, 0x40FFFF00u)};
    // Only the right and top sides need a limit: the map's left and bottom sides are the screen's
    // own edges.
    for (int n = 1; n < 3; ++n) {
        triangle[n].x = std::min(triangle[n].x, 128.0f);
        triangle[n].y = std::max(triangle[n].y, top);
    }
    return triangle;
}

} // namespace orvalis::viewer

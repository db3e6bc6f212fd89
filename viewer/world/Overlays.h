#pragma once
// Screen-space vertices of the sky band, status window, compass and map that the frame lays out.
#include <array>
#include <cstdint>

#include "shared/Vertex.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/FrameCulling.h"

namespace orvalis::viewer {

using Quad = std::array<TLVertex, 4>;
using SkyVertices = std::array<TLVertex, 24>;

// Strip order: top-left, top-right, bottom-left, bottom-right with (0,0), (1,0), (0,1), (1,1).
Quad MakeScreenQuad(float left, float top, float right, float bottom, float z, uint32_t colour);

// Six quads, quad q from (2q − 2)·W to 2q·W, 0..H, at depth 1.
SkyVertices LayoutSkyVerts(float W, float H);
// Resets the x values to the layout and shifts them for `angle` degrees.
void PositionSky(SkyVertices& SkyVerts, float angle, float W);

// Moves the status window 4 pixels per frame towards 0 (shown) or about −84 (hidden).
void SlideStatusWindow(Quad& StatWinVerts, bool bShowStats);

// Turns the compass square (half-diagonal 32, centred at (W − 32, 32)) with the heading.
void PlaceCompassVerts(Quad& CompassVerts, float CamAng, float viewportWidth, const clsMaths& maths);

// The map quad in the lower left corner.
Quad MakeMapQuad(float viewportHeight);
// The view cone drawn over the map, a quarter of the world size.
std::array<TLVertex, 3> MakeMapConeTriangle(const CullingCone& cone, float viewportHeight);

} // namespace orvalis::viewer

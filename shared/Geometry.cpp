/*
 * Computes triangle normals and surface heights within one grid square, solving the plane of the
 * triangle that holds the point.
 */
#include "shared/Geometry.h"

#include "shared/Numeric.h"

namespace orvalis {

Vector3 CalculateNormal(Vector3 p0, Vector3 p1, Vector3 p2) { return Normalise(Cross(p1 - p0, p2 - p0)); }

double FindHeightInQuad(float h0, float h1, float h2, float h3, float pX, float pY, DiagonalBlend blend) {
    const float sum = pX + pY;
    if (sum == 1.0f) {
        if (blend == DiagonalBlend::Float32) return BlendSingle(h2, h1, pX);
        return Blend(h2, h1, pX);
    }
    if (sum < 1.0f) {
        const Vector3 n = CalculateNormal({0, h0, 0}, {1, h1, 0}, {0, h2, 1});
        // Solves n·(p - p0) = 0 for y. Heights 0, 1, 0 give n along (1, -1, 0), hence height pX;
        // dividing by n.y cancels its sign.
        return (double(n.y) * h0 - double(n.x) * pX - double(n.z) * pY) / n.y;
    }
    if (sum > 1.0f) {
        const Vector3 n = CalculateNormal({1, h1, 0}, {1, h3, 1}, {0, h2, 1});
        // The extra n.x appears because this plane starts from the corner at x = 1.
        return (double(n.y) * h1 + n.x - double(n.x) * pX - double(n.z) * pY) / n.y;
    }
    return 0.0; // pX + pY is not a number
}

} // namespace orvalis

#pragma once
// Triangle normals and the height of the triangulated surface inside one grid square.
#include "shared/Vector.h"

namespace orvalis {

inline Vector3 MakeVector(float x, float y, float z) { return {x, y, z}; }

// normalise(cross(p1 - p0, p2 - p0)).
Vector3 CalculateNormal(Vector3 p0, Vector3 p1, Vector3 p2);

// How the point on the diagonal is blended: the editor widens to 64 bits, the viewer stays in 32.
enum class DiagonalBlend { Float64, Float32 };

// Height at (pX, pY) of the square whose corners are H0 (0,0), H1 (1,0), H2 (0,1), H3 (1,1), split
// along the diagonal from (0,1) to (1,0). Outside 0..1 the chosen triangle's plane is extended.
double FindHeightInQuad(float h0, float h1, float h2, float h3, float pX, float pY, DiagonalBlend blend);

} // namespace orvalis

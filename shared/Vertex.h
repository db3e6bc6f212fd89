#pragma once
// The vertex records the viewer draws, laid out as its vertex formats expect.
#include <cstdint>

#include "shared/Vector.h"

namespace orvalis {

// Pre-transformed screen vertex (format 0x1C4): pixels, depth 0..1, rhw, ARGB colours, texture coordinates.
struct TLVertex {
    float x = 0, y = 0, z = 0, rhw = 1.0f;
    uint32_t colour = 0;
    uint32_t specular = 0;
    float tu = 0, tv = 0;
};
static_assert(sizeof(TLVertex) == 32);

// Terrain vertex (format 0x112): position, normal, one texture coordinate pair.
struct TerrainVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float tu = 0, tv = 0;
};
static_assert(sizeof(TerrainVertex) == 32);

// Water vertex (format 0x192): position, normal, specular ARGB, texture coordinates.
struct WaterVertex {
    Vector3 position;
    Vector3 normal;
    uint32_t specular = 0;
    float tu = 0, tv = 0;
};
static_assert(sizeof(WaterVertex) == 36);

} // namespace orvalis

#pragma once
// The landscape as a triangle mesh in the viewer's scale: one unit per grid step, height ÷ 10,
// y up, grid y along z (seen from above, x to the right and y downwards, as the preview shows it).
// Texture coordinates are those of a picture covering grid 0..500 at `texelsPerStep` texels a
// step, grid point x at the middle of its first texel (the texture generator's sample of it).
#include <array>
#include <cstdint>
#include <vector>

#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

struct MeshArrays {
    std::vector<float> positions; // x, y, z per vertex
    std::vector<float> normals;   // unit length
    std::vector<float> uvs;       // u, v per vertex
    std::vector<uint32_t> indices;
    std::array<float, 3> min{};
    std::array<float, 3> max{};

    int vertexCount() const { return static_cast<int>(positions.size() / 3); }
};

// The heights normalised as a save normalises them, the document untouched.
std::vector<float> NormalisedHeights(const LandscapeDocument& doc);

// 500 × 500 vertices, two triangles a square split along the diagonal from (x, y + 1) to
// (x + 1, y) as the ground height is, facing up.
MeshArrays TerrainMesh(const std::vector<float>& heights, int texelsPerStep);

// The water: one square over the whole grid at `height`, facing up, untextured.
MeshArrays WaterMesh(float height);

} // namespace orvalis::editor

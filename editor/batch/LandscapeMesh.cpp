/*
 * Turns the height grid into vertex and index arrays that a mesh export can store. TerrainMesh
 * takes one height per cell, as NormalisedHeights returns them, sets position, normal and texture
 * coordinates for each vertex, and then joins the vertices with triangles. WaterMesh lays a flat
 * square over the same ground. Both end with Bound, which needs the finished positions.
 */
#include "editor/batch/LandscapeMesh.h"

#include <algorithm>
#include <cmath>

namespace orvalis::editor {

namespace {
constexpr float kHeightScale = 10.0f; // the viewer's terrain height is the stored height ÷ 10
constexpr float kLast = kGrid - 1;

// Starts from the first vertex instead of zero, so a mesh that stays clear of the origin still
// gets a tight box; the mesh must have at least one vertex.
void Bound(MeshArrays& mesh) {
    mesh.min = {mesh.positions[0], mesh.positions[1], mesh.positions[2]};
    mesh.max = mesh.min;
    for (size_t i = 0; i < mesh.positions.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
            mesh.min[k] = std::min(mesh.min[k], mesh.positions[i + k]);
            mesh.max[k] = std::max(mesh.max[k], mesh.positions[i + k]);
        }
}
} // namespace

std::vector<float> NormalisedHeights(const LandscapeDocument& doc) {
    const double highest = doc.GetMaxHeight();
    std::vector<float> heights(kCells);
    for (int i = 0; i < kCells; ++i)
        heights[i] = LandscapeDocument::NormalisedHeight(doc.Landscape()[i].height, highest);
    return heights;
}

MeshArrays TerrainMesh(const std::vector<float>& heights, int texelsPerStep) {
    const float texels = float(kGrid * texelsPerStep);
    MeshArrays mesh;
    mesh.positions.resize(size_t(kCells) * 3);
    mesh.normals.resize(size_t(kCells) * 3);
    mesh.uvs.resize(size_t(kCells) * 2);
    // Clamping lets the normals ask for neighbours at -1 and 500: the border cell then stands in
    // for the missing one, which is why the span there is 1.
    auto world = [&](int x, int y) {
        return heights[CellIndex(std::clamp(x, 0, kGrid - 1), std::clamp(y, 0, kGrid - 1))] / kHeightScale;
    };
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            const size_t v = CellIndex(x, y);
            mesh.positions[3 * v] = float(x);
            mesh.positions[3 * v + 1] = world(x, y);
            mesh.positions[3 * v + 2] = float(y);
            // The slope across the neighbours on both sides (one side at the border).
            const float spanX = (x == 0 || x == kGrid - 1) ? 1.0f : 2.0f;
            const float spanY = (y == 0 || y == kGrid - 1) ? 1.0f : 2.0f;
            const float nx = (world(x - 1, y) - world(x + 1, y)) / spanX;
            const float nz = (world(x, y - 1) - world(x, y + 1)) / spanY;
            // Ground rising 1 unit per step in x gives nx = -1, length √2 and a normal of about
            // (-0.707, 0.707, 0).
            const float length = std::sqrt(nx * nx + 1.0f + nz * nz);
            mesh.normals[3 * v] = nx / length;
            mesh.normals[3 * v + 1] = 1.0f / length;
            mesh.normals[3 * v + 2] = nz / length;
            // At 8 texels a step, x = 499 gives (3992 + 0.5) / 4000 = 0.998125.
            mesh.uvs[2 * v] = (float(x * texelsPerStep) + 0.5f) / texels;
            mesh.uvs[2 * v + 1] = (float(y * texelsPerStep) + 0.5f) / texels;
        }
    mesh.indices.reserve(size_t(kGrid - 1) * (kGrid - 1) * 6);
    for (int y = 0; y + 1 < kGrid; ++y)
        for (int x = 0; x + 1 < kGrid; ++x) {
            // a to c runs along +z and a to b along +x, so the order a, c, b is counter-clockwise
            // from above; swapping two indices would turn the face down.
            const uint32_t a = CellIndex(x, y), b = a + 1, c = a + kGrid, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    Bound(mesh);
    return mesh;
}

MeshArrays WaterMesh(float height) {
    MeshArrays mesh;
    mesh.positions = {0, height, 0, kLast, height, 0, 0, height, kLast, kLast, height, kLast};
    mesh.normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    mesh.indices = {0, 2, 1, 1, 2, 3};
    Bound(mesh);
    return mesh;
}

} // namespace orvalis::editor

/*
 * Builds the tree, fir and rock meshes by appending parts to one MeshShape: AddFrustum makes
 * trunks and cones, AddBlob makes lumpy ellipsoids. Each part notes the vertex count before it
 * starts and offsets its indices by it, so parts can be added in any order. AddFacing settles the
 * winding of each triangle, so the parts need not list corners in a particular order. The material
 * numbers passed to the parts are positions in the shape's materials list, and the two must be
 * kept in step.
 */
#include "content/generators/MeshShapes.h"

#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "content/generators/TileableNoise.h"

namespace orvalis::content {

namespace {
constexpr float kPi = 3.14159265f;
using Vec3 = std::array<float, 3>;

Vec3 Sub(Vec3 a, Vec3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
float Dot(Vec3 a, Vec3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// A zero vector comes back unchanged, which avoids dividing by zero.
Vec3 Normalised(Vec3 a) {
    const float length = std::sqrt(Dot(a, a));
    return length > 0 ? Vec3{a[0] / length, a[1] / length, a[2] / length} : a;
}

// Adds a triangle, turned so that it faces away from `inside`.
void AddFacing(MeshShape& shape, uint32_t a, uint32_t b, uint32_t c, uint32_t material, Vec3 inside) {
    // The vertices must already be in the shape. `inside` has to lie off the triangle's plane: on
    // it the product is 0 and the given order is kept, whichever way it faces.
    const Vec3 pa = shape.vertices[a].position, pb = shape.vertices[b].position, pc = shape.vertices[c].position;
    // Clockwise seen from outside in a left-handed frame: (b - a) x (c - a) points outwards.
    if (Dot(Cross(Sub(pb, pa), Sub(pc, pa)), Sub(pa, inside)) < 0) std::swap(b, c);
    shape.triangles.push_back({a, b, c});
    shape.triangleMaterials.push_back(material);
}

uint32_t AddVertex(MeshShape& shape, Vec3 position, Vec3 normal, float u, float v) {
    shape.vertices.push_back({position, Normalised(normal), {u, v}});
    return static_cast<uint32_t>(shape.vertices.size() - 1);
}

// A cone or truncated cone around the y axis from (y0, r0) to (y1, r1), sides only, plus a bottom disc
// when `closed` so the mesh stays a closed surface.
void AddFrustum(MeshShape& shape, float y0, float r0, float y1, float r1, int sides, uint32_t material, bool closed,
                float uRepeat) {
    const auto first = static_cast<uint32_t>(shape.vertices.size());
    // The y part of the side normal, before normalising: a cone of radius 15 narrowing to 0 over a
    // height of 24 gives 15 / 24 = 0.625, so it leans upwards. y1 must be greater than y0.
    const float slope = (r0 - r1) / (y1 - y0);
    // One column more than there are sides: the last lies on the first but has u = uRepeat instead
    // of 0, so the texture runs on to the seam rather than back across the last side. Eight sides
    // give 18 vertices.
    for (int i = 0; i <= sides; ++i) {
        const float a = 2 * kPi * i / sides, c = std::cos(a), s = std::sin(a);
        const Vec3 normal{c, slope, s};
        AddVertex(shape, {r0 * c, y0, r0 * s}, normal, uRepeat * i / sides, 1);
        AddVertex(shape, {r1 * c, y1, r1 * s}, normal, uRepeat * i / sides, 0);
    }
    const Vec3 axisPoint{0, (y0 + y1) / 2, 0};
    for (int i = 0; i < sides; ++i) {
        // Bottom and top vertices alternate, so the next column is two indices further on.
        const uint32_t b0 = first + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        AddFacing(shape, b0, t0, b1, material, axisPoint);
        // With r1 = 0 the top vertices coincide at the tip, and this second triangle would have no
        // area.
        if (r1 > 0) AddFacing(shape, t0, t1, b1, material, axisPoint);
    }
    if (!closed) return;
    // The disc has vertices of its own, since its normals point straight down while those on the
    // sides point outwards.
    const uint32_t centre = AddVertex(shape, {0, y0, 0}, {0, -1, 0}, 0.5f, 0.5f);
    const auto ring = static_cast<uint32_t>(shape.vertices.size());
    for (int i = 0; i <= sides; ++i) {
        const float a = 2 * kPi * i / sides;
        AddVertex(shape, {r0 * std::cos(a), y0, r0 * std::sin(a)}, {0, -1, 0}, 0.5f + 0.5f * std::cos(a),
                  0.5f + 0.5f * std::sin(a));
    }
    // The reference point one unit above the disc makes its triangles face down.
    for (int i = 0; i < sides; ++i) AddFacing(shape, centre, ring + i, ring + i + 1, material, {0, y0 + 1, 0});
}

// A geodesic sphere (an icosahedron subdivided `levels` times), moved by `displace` along its normals
// and stretched by `radii`. Normals are recomputed from the displaced surface.
void AddBlob(MeshShape& shape, Vec3 centre, Vec3 radii, int levels, uint32_t material,
             const std::function<float(Vec3)>& displace) {
    // The golden ratio: with it the twelve points below are the corners of a regular icosahedron,
    // which are then scaled to length 1.
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::vector<Vec3> points{{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<uint32_t, 3>> faces{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                               {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                               {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                               {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (Vec3& p : points) p = Normalised(p);
    for (int level = 0; level < levels; ++level) {
        // Remembers the midpoint of each edge under its sorted vertex pair, so the two faces
        // sharing an edge get the same new vertex and the surface stays joined.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
        auto middle = [&](uint32_t a, uint32_t b) {
            const auto key = std::minmax(a, b);
            if (auto found = middles.find(key); found != middles.end()) return found->second;
            const Vec3 pa = points[a], pb = points[b];
            points.push_back(Normalised({pa[0] + pb[0], pa[1] + pb[1], pa[2] + pb[2]}));
            return middles[key] = static_cast<uint32_t>(points.size() - 1);
        };
        std::vector<std::array<uint32_t, 3>> finer;
        for (const auto& f : faces) {
            const uint32_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            // Three corner triangles and the middle one replace each face, so the count grows
            // fourfold: 20 faces become 320 after two levels and 1280 after three.
            finer.insert(finer.end(), {{f[0], ab, ca}, {f[1], bc, ab}, {f[2], ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(finer);
    }
    const auto first = static_cast<uint32_t>(shape.vertices.size());
    std::vector<Vec3> normals(points.size(), Vec3{0, 0, 0});
    std::vector<Vec3> placed;
    for (const Vec3& p : points) {
        // The displacement is a share of the radius and is sampled on the unit sphere: 0.1 moves a
        // point by 1.9 units where the radius is 19. It must stay above -1, or points pass through
        // the centre.
        const float r = 1 + displace(p);
        placed.push_back(
            {centre[0] + radii[0] * r * p[0], centre[1] + radii[1] * r * p[1], centre[2] + radii[2] * r * p[2]});
    }
    for (auto& f : faces) {
        // The cross product is left at its full length, so larger triangles weigh more in the
        // vertex normal. The sign turns it away from the centre, whatever the order of the
        // corners.
        const Vec3 n = Cross(Sub(placed[f[1]], placed[f[0]]), Sub(placed[f[2]], placed[f[0]]));
        const float sign = Dot(n, Sub(placed[f[0]], centre)) < 0 ? -1.0f : 1.0f;
        for (uint32_t i : f)
            for (int k = 0; k < 3; ++k) normals[i][k] += sign * n[k];
    }
    for (size_t i = 0; i < points.size(); ++i) {
        // The angle round the y axis gives u in 0..1, doubled below so the texture repeats twice
        // around; v runs from 0 at the top to 1 at the bottom.
        const float u = 0.5f + std::atan2(points[i][2], points[i][0]) / (2 * kPi);
        AddVertex(shape, placed[i], normals[i], 2 * u, 0.5f - points[i][1] * 0.5f);
    }
    for (const auto& f : faces) AddFacing(shape, first + f[0], first + f[1], first + f[2], material, centre);
}
} // namespace

MeshShape MakeBroadleafTree() {
    MeshShape tree{"BroadleafTree", {}, {}, {}, {}};
    tree.materials = {{"Bark", {0.55f, 0.42f, 0.30f, 1}, "bark.bmp"},
                      {"Leaves", {0.75f, 0.9f, 0.65f, 1}, "leaves.bmp"}};
    // The trunk has no top disc. It ends at y = 30, while the main crown reaches down to about 44
    // - 17 = 27, so the open end sits among the leaves.
    AddFrustum(tree, 0, 3.2f, 30, 1.8f, 8, 0, true, 2);
    const TileableNoise lumps(8, 8, 81);
    auto lumpy = [&](Vec3 p) {
        // The noise lies in 0..1, so the displacement stays within ±0.11: a radius of 19 varies
        // between about 16.9 and 21.1.
        return 0.22f * static_cast<float>(lumps.Fractal(4 + 3 * p[0], 4 + 3 * p[2] + p[1], 2) - 0.5);
    };
    AddBlob(tree, {0, 44, 0}, {19, 17, 19}, 2, 1, lumpy);
    AddBlob(tree, {7, 58, 3}, {12, 11, 12}, 2, 1, lumpy);
    AddBlob(tree, {-6, 55, -5}, {11, 10, 11}, 2, 1, lumpy);
    return tree;
}

MeshShape MakeFir() {
    MeshShape fir{"Fir", {}, {}, {}, {}};
    fir.materials = {{"Bark", {0.5f, 0.38f, 0.28f, 1}, "bark.bmp"},
                     {"Needles", {0.55f, 0.75f, 0.55f, 1}, "needles.bmp"}};
    AddFrustum(fir, 0, 2.2f, 14, 1.6f, 8, 0, true, 1);
    // Each cone starts 8 units below the tip of the one before, at 26 under 34 and at 42 under 50,
    // so the tiers overlap. The first starts below the trunk's open top at 14.
    AddFrustum(fir, 10, 15, 34, 0, 12, 1, true, 3);
    AddFrustum(fir, 26, 12, 50, 0, 12, 1, true, 3);
    AddFrustum(fir, 42, 8.5f, 66, 0, 12, 1, true, 2);
    return fir;
}

MeshShape MakeRock() {
    MeshShape rock{"Rock", {}, {}, {}, {}};
    rock.materials = {{"Stone", {0.85f, 0.82f, 0.78f, 1}, "stone.bmp"}};
    const TileableNoise bumps(8, 8, 91);
    // The extra term is 0 at p[1] = -0.4 and so leaves no step there. At the very bottom it is 0.3
    // * 0.6 = 0.18, which lifts the lowest point from 8 - 11 = -3 to about -1 before the bumps.
    AddBlob(rock, {0, 8, 0}, {16, 11, 13}, 3, 0, [&](Vec3 p) {
        const float knobbly =
            0.35f * static_cast<float>(bumps.Fractal(4 + 2 * p[0], 4 + 2 * p[2] + 1.5f * p[1], 4) - 0.5f);
        // Flatten the underside into the ground a little.
        return p[1] < -0.4f ? knobbly - 0.3f * (-0.4f - p[1]) : knobbly;
    });
    return rock;
}

} // namespace orvalis::content

#pragma once
// The bundled meshes, built from a few primitive parts: a broadleaf tree, a fir and a rock.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::content {

struct MeshVertex {
    std::array<float, 3> position;
    std::array<float, 3> normal;
    std::array<float, 2> uv;
};

struct MeshMaterial {
    std::string name;
    std::array<float, 4> diffuse; // r, g, b, a in 0..1
    std::string textureFile;      // a bare name looked up in tex/
};

// Triangles wind clockwise seen from outside (the .x convention), y is up, the base sits at y = 0.
struct MeshShape {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<uint32_t> triangleMaterials;
    std::vector<MeshMaterial> materials;
};

// About 70 mesh units tall: the viewer draws objects at 0.045 of their mesh size.
MeshShape MakeBroadleafTree();
MeshShape MakeFir();
// About 30 units across and 16 high.
MeshShape MakeRock();

} // namespace orvalis::content

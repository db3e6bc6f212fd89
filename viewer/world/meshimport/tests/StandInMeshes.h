#pragma once
// What the mesh import tests hand to a parser and expect back: a leaf mesh file, the triangle
// answer a stand-in parser prints, and stand-in parsers written as shell scripts.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "viewer/world/meshimport/MeshAnswer.h"
#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::viewer::test {

// One triangle, clockwise seen from above, without normals or texture coordinates.
inline constexpr const char* kLeafMesh = "xof 0303txt 0032\n"
                                         "Mesh leaf {\n 3;\n 0;0;0;, 0;0;1;, 1;0;0;;\n 1;\n 3;0,1,2;;\n}\n";

inline MeshData Triangle() {
    MeshData mesh;
    mesh.vertices = {{0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 1, 0, 0, 1}};
    mesh.indices = {0, 2, 1};
    mesh.materials = {MeshMaterial{{1, 1, 1, 1}, {}, {}, {}, 4, "leaf.png"}};
    mesh.subsets = {{0, 3}};
    return mesh;
}

// An answer as a parser writes it: framed.
inline std::string Framed(const MeshData& mesh) { return FrameMeshAnswer(EncodeMeshAnswer(mesh)); }

// A shell script named `name` in `folder`, made executable.
inline std::filesystem::path WriteScript(const TempFolder& folder, const std::string& name, const std::string& body) {
    const auto script = folder.Write(name, body);
    ::chmod(script.c_str(), 0755);
    return script;
}

} // namespace orvalis::viewer::test

/*
 * Builds the text of a .x file for one mesh in a string stream and returns it whole. Materials
 * come first as named top-level blocks; the Mesh block after them holds positions, faces, normals,
 * texture coordinates and the material list. The three vertex lists share one count and order, so
 * a single face index picks position, normal and texture coordinate alike, and the normals block
 * repeats the same faces.
 */
#include "content/generators/XFileWriter.h"

#include <cstdio>
#include <sstream>

namespace orvalis::content {

namespace {
// Fixed notation with six decimals, never an exponent: 0.5 becomes "0.500000".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

// Items of a list end with "," and the last with ";", as the format wants.
const char* Separator(size_t index, size_t count) { return index + 1 == count ? ";" : ","; }

void WriteMaterial(std::ostringstream& out, const MeshMaterial& material) {
    // In the doubled ";;" the first sign ends the last number and the second ends the colour it
    // belongs to.
    out << "Material " << material.name << " {\n  " << Number(material.diffuse[0]) << ";" << Number(material.diffuse[1])
        << ";" << Number(material.diffuse[2]) << ";" << Number(material.diffuse[3]) << ";;\n"
        << "  0.000000;\n  0.000000;0.000000;0.000000;;\n  0.000000;0.000000;0.000000;;\n";
    if (!material.textureFile.empty()) out << "  TextureFilename {\n    \"" << material.textureFile << "\";\n  }\n";
    out << "}\n\n";
}

void WriteFaces(std::ostringstream& out, const MeshShape& shape) {
    out << "  " << shape.triangles.size() << ";\n";
    for (size_t i = 0; i < shape.triangles.size(); ++i) {
        const auto& t = shape.triangles[i];
        // The leading 3 is the corner count. A last triangle 0, 1, 2 comes out as "3;0,1,2;;".
        out << "  3;" << t[0] << "," << t[1] << "," << t[2] << ";" << Separator(i, shape.triangles.size()) << "\n";
    }
}
} // namespace

std::string XFileText(const MeshShape& shape) {
    std::ostringstream out;
    out << "xof 0303txt 0032\n\n";
    for (const MeshMaterial& material : shape.materials) WriteMaterial(out, material);
    const size_t count = shape.vertices.size();
    out << "Mesh " << shape.name << " {\n  " << count << ";\n";
    for (size_t i = 0; i < count; ++i) {
        const auto& p = shape.vertices[i].position;
        out << "  " << Number(p[0]) << ";" << Number(p[1]) << ";" << Number(p[2]) << ";" << Separator(i, count) << "\n";
    }
    WriteFaces(out, shape);
    out << "\n  MeshNormals {\n  " << count << ";\n";
    for (size_t i = 0; i < count; ++i) {
        const auto& n = shape.vertices[i].normal;
        out << "  " << Number(n[0]) << ";" << Number(n[1]) << ";" << Number(n[2]) << ";" << Separator(i, count) << "\n";
    }
    WriteFaces(out, shape);
    out << "  }\n\n  MeshTextureCoords {\n  " << count << ";\n";
    for (size_t i = 0; i < count; ++i) {
        const auto& uv = shape.vertices[i].uv;
        out << "  " << Number(uv[0]) << ";" << Number(uv[1]) << ";" << Separator(i, count) << "\n";
    }
    out << "  }\n\n  MeshMaterialList {\n  " << shape.materials.size() << ";\n  " << shape.triangles.size() << ";\n";
    // The count announced above comes from triangles, so triangleMaterials must hold one entry per
    // triangle.
    for (size_t i = 0; i < shape.triangleMaterials.size(); ++i)
        out << "  " << shape.triangleMaterials[i] << Separator(i, shape.triangleMaterials.size()) << "\n";
    // References by name to the blocks written at the top; their order gives the material indexes
    // above their meaning.
    for (const MeshMaterial& material : shape.materials) out << "  {" << material.name << "}\n";
    out << "  }\n}\n";
    return out.str();
}

} // namespace orvalis::content

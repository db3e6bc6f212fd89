#pragma once
// The landscape as a binary glTF 2.0 file for 3D packages and game engines: the terrain at full
// resolution in the viewer's scale with normals, texture coordinates and its texture embedded,
// the water as a mesh of its own at the water level, and every world object as a node that
// instances its mesh.
#include <filesystem>
#include <string>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"
#include "shared/Result.h"

namespace orvalis::editor {

struct MeshExportSource {
    std::filesystem::path programFolder; // where tex/ and obj/ are
    std::string textureName;             // the tile folder under tex/
};

// The file's bytes; the document is not changed (its heights are normalised on a copy).
Result<std::string> EncodeLandscapeGlb(const LandscapeDocument& doc, const MeshExportSource& source, EditorHost& host);

// Writes EncodeLandscapeGlb's bytes to `path` (a temporary file renamed over it).
Result<void> ExportMesh(const LandscapeDocument& doc, const std::filesystem::path& path, const MeshExportSource& source,
                        EditorHost& host);

} // namespace orvalis::editor

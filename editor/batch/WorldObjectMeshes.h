#pragma once
// The world objects of a mesh export: each mesh file converted once (parsed by the viewer's
// isolated mesh loading), each placed object a node that instances its mesh at the viewer's
// place and size for it.
#include <filesystem>

#include "editor/batch/GlbWriter.h"
#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"
#include "shared/Result.h"

namespace orvalis::editor {

// Adds one "objects" node holding a node per placed object; its index, or -1 when no object is
// placed. `heights` are the normalised heights the objects stand on.
Result<int> AddWorldObjects(GlbWriter& glb, const LandscapeDocument& doc, const std::vector<float>& heights,
                            const std::filesystem::path& programFolder, EditorHost& host);

} // namespace orvalis::editor

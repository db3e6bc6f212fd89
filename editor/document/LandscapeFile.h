#pragma once
// Saving and opening landscape packages, with their messages.
#include <filesystem>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

// Normalises, recomputes normals and object ground heights, writes the package and reports
// "File was saved successfully" or the save error. Returns true when the package was written.
bool SaveLandscape(LandscapeDocument& doc, const std::filesystem::path& path, EditorHost& host);

// Reads and validates the whole package, then replaces grid, settings and objects, redraws and
// refreshes the object list; on any fault shows the open error and leaves the document as it was.
bool OpenLandscape(LandscapeDocument& doc, const std::filesystem::path& path, EditorHost& host);

} // namespace orvalis::editor

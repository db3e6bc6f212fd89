#pragma once
// Saving and opening landscape packages, with their messages.
#include <filesystem>
#include <string>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"
#include "shared/Package.h"
#include "shared/Result.h"

namespace orvalis::editor {

// The three members' bytes exactly as a save writes them into the package.
struct LandscapeMembers {
    std::string heightMap;
    std::string settings;
    std::string objectList;
};

// What a save does before it encodes: normalises, recomputes normals and object ground heights,
// packs the cells and takes the placed objects (checked as the reader checks them). Changes `doc`
// as the save does. With more than one packing thread the normals and cells are made in bands of columns
// side by side and the packing reports no progress.
// With `normalsGiven` the cells' normals are taken as they stand (the caller made them as
// GenerateNormals would).
Result<LandscapePackage> PrepareLandscapePackage(LandscapeDocument& doc, EditorHost& host, int packingThreads = 1,
                                                 bool normalsGiven = false);

// What a save does before it writes: normalises, recomputes normals and object ground heights,
// and encodes the members. Changes `doc` as the save does; callers that must not change a
// document pass a copy.
Result<LandscapeMembers> EncodeLandscapeMembers(LandscapeDocument& doc, EditorHost& host);

// Normalises, recomputes normals and object ground heights, writes the package and reports
// "File was saved successfully" (followed by `successNote` as a paragraph of its own, when there
// is one) or the save error. Returns true when the package was written.
bool SaveLandscape(LandscapeDocument& doc, const std::filesystem::path& path, EditorHost& host,
                   const std::string& successNote = {});

// Reads and validates the whole package, then replaces grid, settings and objects, redraws and
// refreshes the object list; on any fault shows the open error and leaves the document as it was.
bool OpenLandscape(LandscapeDocument& doc, const std::filesystem::path& path, EditorHost& host);

} // namespace orvalis::editor

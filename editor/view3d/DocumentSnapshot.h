#pragma once
// What the 3D view takes from the document: a copy of the grid, the objects and the world
// settings, made on the window thread in one go. Everything the view does afterwards works on
// the copy, so the document itself is never touched by the view.
#include <memory>
#include <string>
#include <vector>

#include "editor/document/LandscapeDocument.h"
#include "editor/document/LandscapeFile.h"
#include "shared/Package.h"
#include "shared/Result.h"

namespace orvalis::editor {

struct DocumentSnapshot {
    std::vector<LandscapeCell> landscape;
    std::vector<ObjectEntry> objects;
    int32_t objectCount = 0;
    WorldSettings settings;
};

DocumentSnapshot TakeSnapshot(const LandscapeDocument& doc);

// Takes the document's objects and settings into the snapshot, keeping its grid.
void TakeObjectsAndSettings(DocumentSnapshot& snapshot, const LandscapeDocument& doc);

// The members a save of the snapshot would write, made from a scratch document. Safe on any
// thread: it touches nothing but its argument.
Result<LandscapeMembers> EncodeSnapshotMembers(DocumentSnapshot snapshot);

// The grid's heights as a snapshot had them, with the normals made from them (before the save's
// normalisation): what a later package takes the normals of its unchanged columns from.
using SurfaceCells = std::vector<LandscapeCell>;

// The package a load of the snapshot's save would read, made from a scratch document: the cells
// as packed, the settings and objects as their member text reads back. A point's normal reads the
// heights of its own column and the two beside it, so with `previous` only the columns beside a
// changed height get new normals, the rest take the previous ones: the same bits. `surface`, if
// given, receives this snapshot's surface. Safe on any thread: it touches nothing but its arguments.
Result<LandscapePackage> SnapshotPackage(DocumentSnapshot snapshot, const SurfaceCells* previous = nullptr,
                                         std::shared_ptr<const SurfaceCells>* surface = nullptr);

} // namespace orvalis::editor

/*
 * Copies what the 3D view needs out of a document and, the other way round, moves a snapshot into
 * a throwaway document so that the ordinary landscape encoder can run on it.
 */
#include "editor/view3d/DocumentSnapshot.h"

namespace orvalis::editor {

DocumentSnapshot TakeSnapshot(const LandscapeDocument& doc) {
    return {doc.Landscape, doc.Objects, doc.ObjectCount, doc.Settings};
}

void TakeObjectsAndSettings(DocumentSnapshot& snapshot, const LandscapeDocument& doc) {
    snapshot.objects = doc.Objects;
    snapshot.objectCount = doc.ObjectCount;
    snapshot.settings = doc.Settings;
}

Result<LandscapeMembers> EncodeSnapshotMembers(DocumentSnapshot snapshot) {
    LandscapeDocument scratch;
    scratch.Landscape = std::move(snapshot.landscape);
    scratch.Objects = std::move(snapshot.objects);
    scratch.ObjectCount = snapshot.objectCount;
    scratch.Settings = std::move(snapshot.settings);
    // TakeSnapshot copies the grid at whatever size it has, so an empty or partial one becomes an
    // error result here.
    if (scratch.Landscape.size() != static_cast<size_t>(kCells))
        return Error{ErrorNumber::SubscriptOutOfRange, "Subscript out of range"};
    NullEditorHost silent;
    return EncodeLandscapeMembers(scratch, silent);
}

} // namespace orvalis::editor

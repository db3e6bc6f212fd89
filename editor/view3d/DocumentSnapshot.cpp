#include "editor/view3d/DocumentSnapshot.h"

namespace orvalis::editor {

DocumentSnapshot TakeSnapshot(const LandscapeDocument& doc) {
    return {doc.Landscape(), doc.Objects(), doc.ObjectCount(), doc.Settings()};
}

void TakeObjectsAndSettings(DocumentSnapshot& snapshot, const LandscapeDocument& doc) {
    snapshot.objects = doc.Objects();
    snapshot.objectCount = doc.ObjectCount();
    snapshot.settings = doc.Settings();
}

Result<LandscapeMembers> EncodeSnapshotMembers(DocumentSnapshot snapshot) {
    LandscapeDocument scratch;
    {
        auto changes = scratch.beginChanges();
        if (!changes.replaceCells(std::move(snapshot.landscape)))
            return Error{ErrorNumber::SubscriptOutOfRange, "Subscript out of range"};
        changes.replaceObjects(std::move(snapshot.objects), snapshot.objectCount);
        changes.settings() = std::move(snapshot.settings);
    }
    NullEditorHost silent;
    return EncodeLandscapeMembers(scratch, silent);
}

} // namespace orvalis::editor

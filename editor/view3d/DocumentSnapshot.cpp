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

namespace {

// A document holding the snapshot, for the save's own steps to work on.
Result<void> FillScratch(LandscapeDocument& scratch, DocumentSnapshot snapshot) {
    if (snapshot.landscape.size() != static_cast<size_t>(kCells))
        return Error{ErrorNumber::SubscriptOutOfRange, "Subscript out of range"};
    scratch.Landscape = std::move(snapshot.landscape);
    scratch.Objects = std::move(snapshot.objects);
    scratch.ObjectCount = snapshot.objectCount;
    scratch.Settings = std::move(snapshot.settings);
    return {};
}

} // namespace

Result<LandscapeMembers> EncodeSnapshotMembers(DocumentSnapshot snapshot) {
    LandscapeDocument scratch;
    if (auto filled = FillScratch(scratch, std::move(snapshot)); !filled) return filled.error();
    NullEditorHost silent;
    return EncodeLandscapeMembers(scratch, silent);
}

Result<LandscapePackage> SnapshotPackage(DocumentSnapshot snapshot) {
    LandscapeDocument scratch;
    if (auto filled = FillScratch(scratch, std::move(snapshot)); !filled) return filled.error();
    NullEditorHost silent;
    constexpr int kPackingThreads = 4;
    auto package = PrepareLandscapePackage(scratch, silent, kPackingThreads);
    if (!package) return package.error();
    // A handful of lines: read back through their text, they carry exactly what a load would see.
    auto settings = DecodeSettingsMember(EncodeSettingsMember(package->settings));
    if (!settings) return settings.error();
    auto objects = DecodeObjectListMember(EncodeObjectListMember(package->objects));
    if (!objects) return objects.error();
    return LandscapePackage{std::move(package->cells), std::move(*settings), std::move(*objects)};
}

} // namespace orvalis::editor

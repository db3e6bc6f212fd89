#include "editor/view3d/DocumentSnapshot.h"

#include <tuple>

namespace orvalis::editor {

namespace {

bool SameObject(const ObjectEntry& a, const ObjectEntry& b) {
    return std::tie(a.x, a.height, a.y, a.scale, a.meshFile, a.inUse) ==
           std::tie(b.x, b.height, b.y, b.scale, b.meshFile, b.inUse);
}

bool SameSettings(const WorldSettings& a, const WorldSettings& b) {
    return std::tie(a.fogRed, a.fogGreen, a.fogBlue, a.waterRed, a.waterGreen, a.waterBlue, a.waterAlpha,
                    a.WaterLevel, a.WaterRoughness, a.SkyTextureNames) ==
           std::tie(b.fogRed, b.fogGreen, b.fogBlue, b.waterRed, b.waterGreen, b.waterBlue, b.waterAlpha,
                    b.WaterLevel, b.WaterRoughness, b.SkyTextureNames);
}

} // namespace

DocumentSnapshot TakeSnapshot(const LandscapeDocument& doc) {
    return {doc.Landscape, doc.Objects, doc.ObjectCount, doc.Settings};
}

bool ObjectsOrSettingsDiffer(const DocumentSnapshot& snapshot, const LandscapeDocument& doc) {
    if (snapshot.objectCount != doc.ObjectCount || snapshot.objects.size() != doc.Objects.size()) return true;
    for (size_t i = 0; i < doc.Objects.size(); ++i)
        if (!SameObject(snapshot.objects[i], doc.Objects[i])) return true;
    return !SameSettings(snapshot.settings, doc.Settings);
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
    if (scratch.Landscape.size() != static_cast<size_t>(kCells))
        return Error{ErrorNumber::SubscriptOutOfRange, "Subscript out of range"};
    NullEditorHost silent;
    return EncodeLandscapeMembers(scratch, silent);
}

} // namespace orvalis::editor

/*
 * Turns a copy of the editor's document into what a save writes, or into what a load of that save
 * reads. Each encoding call pours its snapshot into a scratch document of its own and runs the
 * document's save steps on that. For a package the normals come first, then the optional surface
 * copy, then the packing; that surface can go back in as `previous` on a later call.
 */
#include "editor/view3d/DocumentSnapshot.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace orvalis::editor {

DocumentSnapshot TakeSnapshot(const LandscapeDocument& doc) {
    return {doc.Landscape(), doc.Objects(), doc.ObjectCount(), doc.Settings()};
}

void TakeObjectsAndSettings(DocumentSnapshot& snapshot, const LandscapeDocument& doc) {
    snapshot.objects = doc.Objects();
    snapshot.objectCount = doc.ObjectCount();
    snapshot.settings = doc.Settings();
}

namespace {

// A document holding the snapshot, for the save's own steps to work on.
Result<void> FillScratch(LandscapeDocument& scratch, DocumentSnapshot snapshot) {
    auto changes = scratch.beginChanges();
    // A refused grid ends the fill before objects and settings are set; both callers then return
    // the error and drop the scratch document.
    if (!changes.replaceCells(std::move(snapshot.landscape)))
        return Error{ErrorNumber::SubscriptOutOfRange, "Subscript out of range"};
    changes.replaceObjects(std::move(snapshot.objects), snapshot.objectCount);
    changes.settings() = std::move(snapshot.settings);
    return {};
}

constexpr int kPackingThreads = 4;

// Comparing bits tells 0.0 from -0.0 and lets a NaN match itself, which == on floats would not.
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// The normals as GenerateNormals makes them, made again only in the columns beside a height that
// differs (bit for bit) from `previous`.
void MakeNormals(LandscapeDocument& scratch, const SurfaceCells* previous) {
    if (!previous || previous->size() != scratch.Landscape().size()) {
        NullEditorHost silent;
        (void)scratch.GenerateNormals(silent, kPackingThreads);
        return;
    }
    // Starts as an empty half-open range, so with no height changed the test after the loop fails
    // and the copied normals stand.
    int firstChanged = kGrid, endChanged = 0;
    {
        auto changes = scratch.beginChanges();
        const GridCells cells = changes.heights();
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) {
                LandscapeCell& cell = cells.cell(x, y);
                const LandscapeCell& before = (*previous)[static_cast<size_t>(CellIndex(x, y))];
                if (Bits(cell.height) != Bits(before.height)) {
                    firstChanged = std::min(firstChanged, x);
                    endChanged = std::max(endChanged, x + 1);
                }
                // Changed columns get the old normals too; the column pass below replaces them.
                cell.normalX = before.normalX;
                cell.normalY = before.normalY;
                cell.normalZ = before.normalZ;
            }
    }
    // One span covers all changes: heights changed in columns 10 and 20 give 10 and 21, so the
    // call gets 9 and 22. A change in column 0 passes -1.
    if (firstChanged < endChanged) scratch.GenerateColumnNormals(firstChanged - 1, endChanged + 1);
}

} // namespace

Result<LandscapeMembers> EncodeSnapshotMembers(DocumentSnapshot snapshot) {
    LandscapeDocument scratch;
    if (auto filled = FillScratch(scratch, std::move(snapshot)); !filled) return filled.error();
    NullEditorHost silent;
    return EncodeLandscapeMembers(scratch, silent);
}

Result<LandscapePackage> SnapshotPackage(DocumentSnapshot snapshot, const SurfaceCells* previous,
                                         std::shared_ptr<const SurfaceCells>* surface) {
    LandscapeDocument scratch;
    if (auto filled = FillScratch(scratch, std::move(snapshot)); !filled) return filled.error();
    MakeNormals(scratch, previous);
    // Set before the steps that can still fail, so a caller may get a surface together with an
    // error.
    if (surface) *surface = std::make_shared<const SurfaceCells>(scratch.Landscape());
    NullEditorHost silent;
    auto package = PrepareLandscapePackage(scratch, silent, kPackingThreads, true);
    if (!package) return package.error();
    // A handful of lines: read back through their text, they carry exactly what a load would see.
    auto settings = DecodeSettingsMember(EncodeSettingsMember(package->settings));
    if (!settings) return settings.error();
    auto objects = DecodeObjectListMember(EncodeObjectListMember(package->objects));
    if (!objects) return objects.error();
    return LandscapePackage{std::move(package->cells), std::move(*settings), std::move(*objects)};
}

} // namespace orvalis::editor

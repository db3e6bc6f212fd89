#include "editor/document/LandscapeFile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include "editor/document/ColumnOrder.h"
#include "shared/Package.h"

namespace orvalis::editor {

namespace {

constexpr char kProgramTitle[] = "ridgewright";

void ShowSaveError(EditorHost& host, const Error& error) {
    host.showMessage("An error occured whilst saving, corrupt or invalid data may have been written.\r• " +
                         std::to_string(error.number) + "\r• " + error.description,
                     "Error", MessageIcon::Critical);
}

void ShowOpenError(EditorHost& host, const Error& error) {
    host.showMessage("An error occured whilst Loading, corrupt or invalid data may have been loaded.\r• Number: " +
                         std::to_string(error.number) + "\r• Description: " + error.description,
                     "Error", MessageIcon::Critical);
}

// The object editor places objects within 0..500; only an opened package holds positions beyond.
// Those take the plane at the nearest point of that range, so a position far outside cannot
// extrapolate the ground to infinity (which the save would write and the next open refuse).
float SamplePosition(float v) { return std::clamp(v, 0.0f, static_cast<float>(kGrid)); }

// Heights near the float range can still extrapolate past it; the stored height stays a number.
float FiniteHeight(float height) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    return std::isinf(height) ? std::copysign(kLargest, height) : height;
}

// Every existing object with a mesh gets the ground height under it, before normalisation.
void UpdateObjectHeights(DocumentChangeScope& changes, const LandscapeDocument& doc) {
    const int32_t last = std::min<int32_t>(doc.ObjectCount(), static_cast<int32_t>(doc.Objects().size()) - 1);
    for (int32_t i = 1; i <= last; ++i) {
        const ObjectEntry& object = doc.Objects()[i];
        if (!object.meshFile.empty() && object.inUse != 0)
            changes.object(i).height =
                FiniteHeight(doc.GroundHeight(SamplePosition(object.x), SamplePosition(object.y)));
    }
}

// Normalises the heights of columns [firstX, endX) with `highest`, writing them back, and packs
// their cells, column by column; the first cell that does not fit stops it with its error.
std::optional<Error> PackColumns(const GridCells& grid, double highest, int firstX, int endX,
                                 std::vector<PackedCell>& cells, const std::function<void(int)>& columnDone) {
    for (int x = firstX; x < endX; ++x) {
        for (int y = 0; y < kGrid; ++y) {
            LandscapeCell& cell = grid.cell(x, y);
            cell.height = LandscapeDocument::NormalisedHeight(cell.height, highest);
            auto encoded = EncodeCellChecked(cell.height, cell.normalX, cell.normalY, cell.normalZ);
            if (!encoded) {
                // The encoder knows the value; the user needs to know where it is.
                Error failure = encoded.error();
                failure.description += " at x " + std::to_string(x) + ", y " + std::to_string(y);
                return failure;
            }
            cells[static_cast<size_t>(CellIndex(x, y))] = *encoded;
        }
        if (columnDone) columnDone(x);
    }
    return std::nullopt;
}

// Every cell packed, column by column with progress, or in `threads` bands of columns side by
// side without; either way the error is that of the first cell in column order that does not fit.
Result<std::vector<PackedCell>> NormaliseAndPack(const GridCells& grid, double highest, EditorHost& host, int threads) {
    std::vector<PackedCell> cells(kCells);
    if (threads <= 1) {
        const auto failure =
            PackColumns(grid, highest, 0, kGrid, cells, [&](int x) { host.setProgressWidth(static_cast<float>(x)); });
        if (failure) return *failure;
        return cells;
    }
    std::vector<std::optional<Error>> failures(static_cast<size_t>(threads));
    {
        std::vector<std::jthread> bands;
        for (int band = 0; band < threads; ++band)
            bands.emplace_back([&, band] {
                failures[static_cast<size_t>(band)] =
                    PackColumns(grid, highest, band * kGrid / threads, (band + 1) * kGrid / threads, cells, {});
            });
    }
    for (const auto& failure : failures)
        if (failure) return *failure;
    return cells;
}

std::string PlainNumber(float value) { return std::string(StripBlanks(FormatPackageNumber(value))); }

Error NotFinite(int32_t number, const ObjectEntry& o) {
    const std::string object = "object " + std::to_string(number);
    if (!std::isfinite(o.height) && std::isfinite(o.x) && std::isfinite(o.y))
        return MakeError(ErrorNumber::Overflow, "Overflow: the ground height under " + object + " at x " +
                                                    PlainNumber(o.x) + ", y " + PlainNumber(o.y) +
                                                    " is beyond the range of a 32-bit float");
    return MakeError(ErrorNumber::Overflow,
                     "Overflow: " + object + " has a position, height or scale that is not a number");
}

// Every object is checked against what the reader accepts, so the save never writes a package
// that cannot be opened again: finite numbers, and a mesh name that reads back as itself.
Result<std::vector<ObjectEntry>> PlacedObjects(const LandscapeDocument& doc) {
    std::vector<ObjectEntry> placed;
    const int32_t last = std::min<int32_t>(doc.ObjectCount(), static_cast<int32_t>(doc.Objects().size()) - 1);
    for (int32_t i = 1; i <= last; ++i) {
        const ObjectEntry& o = doc.Objects()[i];
        if (!o.isPlaced()) continue;
        for (float value : {o.x, o.height, o.y, o.scale})
            if (!std::isfinite(value)) return NotFinite(i, o);
        if (const auto fault = MeshFileNameFault(o.meshFile))
            return MakeError(ErrorNumber::BadFileNameOrNumber,
                             "Bad file name or number: object " + std::to_string(i) + ": " + *fault);
        placed.push_back(o);
    }
    return placed;
}

// The text members as the reader will see them: whatever it would refuse stops the save here.
Result<void> CheckReadsBack(const std::string& settings, const std::string& objectList) {
    if (auto read = DecodeSettingsMember(settings); !read) return read.error();
    if (auto read = DecodeObjectListMember(objectList); !read) return read.error();
    return {};
}

// Every 16-bit normal value decoded once, so a cell costs three look-ups instead of three divisions.
const std::vector<float>& NormalTable() {
    static const std::vector<float> table = [] {
        std::vector<float> values(65536);
        for (int v = -32768; v <= 32767; ++v)
            values[static_cast<uint16_t>(v)] = DecodeNormalComponent(static_cast<int16_t>(v));
        return values;
    }();
    return table;
}

void DecodeCells(const std::vector<PackedCell>& packed, const GridCells& cells, EditorHost& host) {
    const float* normal = NormalTable().data();
    auto decode = [normal](int16_t v) { return normal[static_cast<uint16_t>(v)]; };
    ForEachCellByColumn(
        [&](int x, int y) {
            const PackedCell& p = packed[CellIndex(x, y)];
            cells[CellIndex(x, y)] = {static_cast<float>(p.height), decode(p.normalX), decode(p.normalY),
                                      decode(p.normalZ)};
            return true;
        },
        [&](int x) { host.setProgressWidth(static_cast<float>(x)); });
}

} // namespace

Result<LandscapePackage> PrepareLandscapePackage(LandscapeDocument& doc, EditorHost& host, int packingThreads,
                                                 bool normalsGiven) {
    // Normalised heights, new normals and the objects' ground heights, told once.
    auto changes = doc.beginChanges();
    const double highest = doc.GetMaxHeight();
    if (!normalsGiven) (void)doc.GenerateNormals(host, packingThreads);
    UpdateObjectHeights(changes, doc);
    auto cells = NormaliseAndPack(changes.heights(), highest, host, packingThreads);
    if (!cells) return cells.error();
    auto placed = PlacedObjects(doc);
    if (!placed) return placed.error();
    return LandscapePackage{std::move(*cells), doc.Settings(), std::move(*placed)};
}

Result<LandscapeMembers> EncodeLandscapeMembers(LandscapeDocument& doc, EditorHost& host) {
    const auto package = PrepareLandscapePackage(doc, host);
    if (!package) return package.error();
    LandscapeMembers members{EncodeHeightMapMember(package->cells), EncodeSettingsMember(package->settings),
                             EncodeObjectListMember(package->objects)};
    if (auto readable = CheckReadsBack(members.settings, members.objectList); !readable) return readable.error();
    return members;
}

bool SaveLandscape(LandscapeDocument& doc, const std::filesystem::path& path, EditorHost& host,
                   const std::string& successNote) {
    auto members = EncodeLandscapeMembers(doc, host);
    if (!members) {
        ShowSaveError(host, members.error());
        return false;
    }
    const auto written = WritePackageFile(path, members->heightMap, members->settings, members->objectList);
    if (!written) {
        ShowSaveError(host, written.error());
        return false;
    }
    const std::string saved = "File was saved successfully";
    host.showMessage(successNote.empty() ? saved : saved + "\n\n" + successNote, kProgramTitle, MessageIcon::None);
    host.setProgressWidth(0);
    return true;
}

bool OpenLandscape(LandscapeDocument& doc, const std::filesystem::path& path, EditorHost& host) {
    auto package = ReadPackageFile(path);
    // What a killed save left beside the package goes now, not only at its next save.
    SweepStalePackageTemporaries(path);
    if (!package) {
        ShowOpenError(host, package.error());
        return false;
    }
    // The whole package has been read and checked; from here on nothing can fail, so the
    // document is replaced in one go, and its listeners hear of it once.
    auto changes = doc.beginChanges();
    const auto count = static_cast<int32_t>(package->objects.size());
    std::vector<ObjectEntry> objects = NumberedObjectSlots(std::move(package->objects));
    DecodeCells(package->cells, changes.heights(), host);
    changes.settings() = std::move(package->settings);
    changes.replaceObjects(std::move(objects), count);
    doc.RenderHeightMap(host);
    // The opened heights become the undo copy: an undo must never bring back heights from before
    // the open under the opened package's objects and settings.
    doc.TakeUndoSnapshot();
    doc.RefreshObjectList(host);
    return true;
}

} // namespace orvalis::editor

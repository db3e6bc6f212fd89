/*
 * Holds the landscape's editing operations and turns its heights into the preview picture. Each
 * operation that changes heights, objects, settings or the texture folder opens a change scope;
 * nested calls join the outer scope, and deliverPendingChanges runs when the last one closes. Both
 * redraws go through drawPreview, which finds the highest point, rewrites and colours the cells
 * column by column, then adds object markers and passes the picture to the host.
 */
#include "editor/document/LandscapeDocument.h"

#include "editor/document/ColumnOrder.h"
#include "editor/document/LandThreshold.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shared/Numeric.h"

namespace orvalis::editor {

double GetGridDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // The difference is computed as int and then cut back to 16 bits, which loses nothing for
    // points on the grid.
    const int16_t dx = static_cast<int16_t>(x1 - x2);
    const int16_t dy = static_cast<int16_t>(y1 - y2);
    return std::sqrt(double(dx) * dx + double(dy) * dy);
}

namespace {
uint32_t PreviewColourOf(float height, bool land) {
    // Clamped before the cast, because converting a negative double to an unsigned integer is
    // undefined. On land, height 100 gives 0x646464 and height 300 gives 0xFFFFFF.
    auto channel = [](double v) { return static_cast<uint32_t>(std::clamp(RoundHalfEven(v), 0.0, 255.0)); };
    if (!land) {
        const uint32_t redGreen = channel(BLEND(height, 204, 0.25));
        const uint32_t blue = channel(BLEND(height, 255, 0.6));
        return (redGreen << 16) | (redGreen << 8) | blue;
    }
    const uint32_t grey = channel(height);
    return (grey << 16) | (grey << 8) | grey;
}
} // namespace

uint32_t PreviewColour(float height, float waterLevel) { return PreviewColourOf(height, IsLand(height, waterLevel)); }

// The object list starts without even slot 0; AddObject or replaceObjects creates it.
LandscapeDocument::LandscapeDocument()
    : landscape_(kCells), undoHeights_(kCells, 0.0f), random_(std::make_unique<EditorRandom>()) {}

void LandscapeDocument::deliverPendingChanges() {
    // Emptied before anyone is told, so the record starts afresh for the next run of changes.
    const PendingChanges changes = std::exchange(pending_, {});
    if (changes.heights) heightsDidChangeNotifier.notify(*changes.heights);
    if (changes.objects) objectsDidChangeNotifier.notify();
    if (changes.settings) settingsDidChangeNotifier.notify();
    if (changes.textureFolder) textureFolderDidChangeNotifier.notify(textureFolder_);
}

void LandscapeDocument::TakeUndoSnapshot() {
    for (int i = 0; i < kCells; ++i) undoHeights_[i] = landscape_[i].height;
}

void LandscapeDocument::setSettings(const WorldSettings& settings) {
    auto changes = beginChanges();
    changes.settings() = settings;
}

void LandscapeDocument::setTextureFolder(std::string folder) {
    // This scope gives out no view; it is held so that the flag set below is delivered when it
    // closes.
    const auto changes = beginChanges();
    textureFolder_ = std::move(folder);
    pending_.textureFolder = true;
}

// Brings back heights only; normals stay as they are. The undo copy is kept, so restoring twice
// gives the same heights.
void LandscapeDocument::RestoreUndoSnapshot() {
    auto changes = beginChanges();
    const GridCells cells = changes.heights();
    for (int i = 0; i < kCells; ++i) cells[i].height = undoHeights_[i];
}

void LandscapeDocument::NewLandscape(EditorHost& host) {
    // Told once, after the redraw: the columns are cleared while the window breathes.
    auto changes = beginChanges();
    const GridCells cells = changes.heights();
    for (int x = 0; x < kGrid; ++x) {
        for (int y = 0; y < kGrid; ++y) cells.cell(x, y) = LandscapeCell{};
        host.setProgressWidth(static_cast<float>(x));
        host.processEvents();
    }
    // Slot 0 stays as a placeholder marked deleted, so object numbers start at 1 while the count
    // is 0.
    changes.replaceObjects(std::vector<ObjectEntry>(1), 0);
    changes.object(0).inUse = kFalse;
    // A new landscape has no tiles until a render or a save names a folder for them.
    setTextureFolder({});
    RefreshObjectList(host);
    // With every height 0, GetMaxHeight returns 0.00001 and normalising gives 0 / 0.00001 × 255 =
    // 0, so the grid stays flat.
    RenderHeightMap(host);
    host.setProgressWidth(0);
}

float LandscapeDocument::GetMaxHeight() const {
    // Four running maxima instead of one chain: each starts at 0 and only takes a strictly larger
    // value (never a NaN), so combining them gives exactly the single chain's result.
    float highest[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const size_t count = landscape_.size();
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        for (size_t lane = 0; lane < 4; ++lane) highest[lane] = std::max(highest[lane], landscape_[i + lane].height);
    for (; i < count; ++i) highest[0] = std::max(highest[0], landscape_[i].height);
    const float result = std::max(std::max(highest[0], highest[1]), std::max(highest[2], highest[3]));
    // Callers divide by this result, so it must not be zero.
    return result != 0.0f ? result : 0.00001f;
}

float LandscapeDocument::NormalisedHeight(float height, double highest) {
    // Against a highest point of 255 (every redraw after the first, every opened package) dividing
    // and multiplying by 255 in double precision gives back the very same float, so skip it.
    const float h = highest == 255.0 ? height : static_cast<float>(height / highest * 255.0);
    // Height 50 against a highest of 100 becomes 127.5; height -20 would become -51 and is raised
    // to 0.
    return h < 0.0f ? 0.0f : h;
}

void LandscapeDocument::NormaliseHeights() {
    // Taken before any cell is written, since every cell must be scaled by the same maximum.
    const double highest = GetMaxHeight();
    auto changes = beginChanges();
    for (auto& c : changes.heights()) c.height = NormalisedHeight(c.height, highest);
}

std::vector<std::string> LandscapeDocument::ObjectListLines(const std::vector<ObjectEntry>& objects, int32_t count) {
    std::vector<std::string> lines;
    // Bounded by both the count and the slots present, so a count larger than the list reads
    // nothing past its end.
    for (int32_t i = 1; i <= count && i < static_cast<int32_t>(objects.size()); ++i) {
        if (objects[i].inUse == kTrue) lines.push_back("Object: " + std::to_string(i));
    }
    return lines;
}

void LandscapeDocument::RefreshObjectList(EditorHost& host) const {
    host.setObjectListLines(ObjectListLines(objects_, objectCount_));
}

int32_t LandscapeDocument::AddObject() {
    auto changes = beginChanges();
    if (objects_.empty()) {
        objects_.emplace_back();
        objects_[0].inUse = kFalse;
    }
    ++objectCount_;
    // One slot more than the count, for slot 0: the first object makes the count 1 and the list 2
    // slots long. Growing may move the slots, so the new one is fetched only afterwards.
    objects_.resize(objectCount_ + 1);
    changes.object(objectCount_) = ObjectEntry{};
    return objectCount_;
}

bool LandscapeDocument::DeleteObject(int32_t n) {
    // Checked before a scope is opened, so a refused number notifies nobody.
    if (n < 1 || n > objectCount_ || objects_[n].inUse != kTrue) return false;
    auto changes = beginChanges();
    // The slot is only marked, not erased, so the other objects keep their numbers and the count
    // stays the same.
    changes.object(n).inUse = kFalse;
    return true;
}

void LandscapeDocument::RenderHeightMap(EditorHost& host) { drawPreview(host, true); }

void LandscapeDocument::RedrawPreview(EditorHost& host) { drawPreview(host, false); }

void LandscapeDocument::drawPreview(EditorHost& host, bool normalise) {
    {
        // The heights were normalised or eroded; whatever follows them hears of it before the
        // window breathes.
        auto changes = beginChanges();
        // Read before the pass, which overwrites heights as it goes; a later reading would mix
        // scaled and unscaled cells.
        const double highest = GetMaxHeight();
        // Worked out once for the whole pass, so each cell costs a comparison instead of two
        // divisions.
        const LandThreshold isLand(settings_.WaterLevel);
        // Asking for this view marks the whole grid as changed, so listeners hear of the heights
        // even when RedrawPreview writes back the same values.
        const GridCells cells = changes.heights();
        ForEachCellByColumn(
            [&](int x, int y) {
                const float h = normalise ? NormalisedHeight(cells.height(x, y), highest) : cells.height(x, y);
                cells.height(x, y) = h;
                preview_.setPixel(x, y, PreviewColourOf(h, isLand(h)));
                return true;
            },
            [&](int x) { host.setProgressWidth(static_cast<float>(x)); });
        host.setProgressWidth(0);

        std::vector<PreviewMarker> markers;
        for (int32_t i = 1; i <= objectCount_ && i < static_cast<int32_t>(objects_.size()); ++i) {
            if (objects_[i].isPlaced()) markers.push_back({objects_[i].x, objects_[i].y});
        }
        preview_.setMarkers(std::move(markers));
    }
    // Shown after the inner scope has closed, but under NewLandscape an outer scope is still open,
    // so listeners are told only when that one ends.
    host.presentPreview(preview_);
    host.processEvents();
}

} // namespace orvalis::editor

#pragma once
// The one landscape the editor keeps in memory: height field with normals, one step of undo,
// the world objects, the world settings and the shared random source. Its own calls tell its
// observers what they changed; code that writes the public members directly does so inside a
// change scope (`beginChanges`) or tells them with `notifyChanged`.
#include <memory>
#include <string>
#include <vector>

#include "editor/document/DocumentChanges.h"
#include "editor/document/EditorHost.h"
#include "editor/document/Landscape.h"
#include "editor/document/PreviewImage.h"
#include "editor/document/Random.h"

namespace orvalis::editor {

class LandscapeDocument {
  public:
    LandscapeDocument();

    std::vector<LandscapeCell> Landscape; // kCells, element x + 500·y
    std::vector<float> UndoHeights;       // kCells, heights only
    std::vector<ObjectEntry> Objects;     // slots 0..ObjectCount, slot 0 unused
    int32_t ObjectCount = 0;
    WorldSettings Settings;

    float& height(int x, int y) { return Landscape[CellIndex(x, y)].height; }
    float height(int x, int y) const { return Landscape[CellIndex(x, y)].height; }
    LandscapeCell& cell(int x, int y) { return Landscape[CellIndex(x, y)]; }
    const LandscapeCell& cell(int x, int y) const { return Landscape[CellIndex(x, y)]; }

    RandomSource& random() { return *random_; }
    void setRandomSource(std::unique_ptr<RandomSource> source) { random_ = std::move(source); }

    // Observing is not part of the document's value: a const document can be watched.
    void addObserver(DocumentObserver& observer) const { notifier_.add(observer); }
    void removeObserver(DocumentObserver& observer) const { notifier_.remove(observer); }
    // Observers hear of `changes` now, or with the rest of a run when a change scope is open.
    void notifyChanged(DocumentChanges changes) { notifier_.notify(changes); }
    // Opens a change scope for a run of changes (`changes` being those its code makes itself):
    // observers hear of the whole run once, when the outermost scope ends.
    [[nodiscard]] DocumentChangeScope beginChanges(DocumentChanges changes = {}) {
        return DocumentChangeScope(notifier_, changes);
    }
    // Replaces the world settings and tells the observers.
    void setSettings(const WorldSettings& settings);

    // Copies the heights into the undo copy; the heights themselves stay as they are.
    void TakeUndoSnapshot();
    void RestoreUndoSnapshot();
    // Clears heights and normals column by column, empties the object list, redraws.
    // World settings and the undo copy stay.
    void NewLandscape(EditorHost& host);

    // The highest height, or 0.00001 when none is above 0.
    float GetMaxHeight() const;
    // height := height / max × 255, then negatives to 0. Normals are not touched.
    void NormaliseHeights();
    // One height normalised against `highest` (from GetMaxHeight).
    static float NormalisedHeight(float height, double highest);

    void RefreshObjectList(EditorHost& host) const;
    static std::vector<std::string> ObjectListLines(const std::vector<ObjectEntry>& objects, int32_t count);

    // Appends an empty object (in use, scale 1) and returns its number.
    int32_t AddObject();
    // Retires object n; nothing happens for a number that is not an object in use.
    bool DeleteObject(int32_t n);

    // Normalises, colours every cell into the preview (progress per column), adds the markers and
    // hands the picture to the host.
    void RenderHeightMap(EditorHost& host);
    // The same picture of the heights as they are: nothing is normalised.
    void RedrawPreview(EditorHost& host);
    const PreviewImage& preview() const { return preview_; }

    // Recomputes every cell's normal from the six neighbouring faces; progress per column, or
    // with `threads` > 1 that many bands of columns side by side without progress (same bits).
    bool GenerateNormals(EditorHost& host, int threads = 1);
    // The same normals for columns [firstX, endX) alone, which read the columns beside them.
    void GenerateColumnNormals(int firstX, int endX);
    // Height of the triangulated surface under an object at (x, y).
    float GroundHeight(float x, float y) const;

  private:
    void drawPreview(EditorHost& host, bool normalise);

    std::unique_ptr<RandomSource> random_;
    PreviewImage preview_;
    mutable DocumentNotifier notifier_;
};

} // namespace orvalis::editor

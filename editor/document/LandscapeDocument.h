#pragma once
// The one landscape the editor keeps in memory: height field with normals, one step of undo,
// the world objects, the world settings, the texture folder its tiles are in and the shared
// random source. Its data is read through const accessors and changed only through its own calls
// or a change scope (`beginChanges`), so its listeners hear of every change by construction.
#include <memory>
#include <string>
#include <vector>

#include "editor/document/DocumentChanges.h"
#include "editor/document/EditorHost.h"
#include "editor/document/Landscape.h"
#include "editor/document/Notifier.h"
#include "editor/document/PreviewImage.h"
#include "editor/document/Random.h"

namespace orvalis::editor {

class LandscapeDocument {
  public:
    LandscapeDocument();
    LandscapeDocument(LandscapeDocument&&) = default;
    LandscapeDocument& operator=(LandscapeDocument&&) = default;

    const std::vector<LandscapeCell>& Landscape() const { return landscape_; } // kCells, element x + 500·y
    const std::vector<float>& UndoHeights() const { return undoHeights_; }     // kCells, heights only
    const std::vector<ObjectEntry>& Objects() const { return objects_; }       // slots 0..ObjectCount, slot 0 unused
    int32_t ObjectCount() const { return objectCount_; }
    const WorldSettings& Settings() const { return settings_; }
    // The folder below tex/ that the landscape's tiles are in, once one was named.
    const std::string& TextureFolder() const { return textureFolder_; }

    float height(int x, int y) const { return landscape_[CellIndex(x, y)].height; }
    const LandscapeCell& cell(int x, int y) const { return landscape_[CellIndex(x, y)]; }

    RandomSource& random() { return *random_; }
    void setRandomSource(std::unique_ptr<RandomSource> source) { random_ = std::move(source); }

    // Told once per run of changes, after the outermost change scope ends, in this order, on the
    // thread that made the changes. A listener looks at the document (or copies what it needs) and
    // does not change it from there. Listening is not part of the document's value: a const
    // document can be listened to.
    Notifier<const GridRegion&> heightsDidChangeNotifier; // heights and normals
    Notifier<> objectsDidChangeNotifier;                  // the object list or any object's fields
    Notifier<> settingsDidChangeNotifier;
    Notifier<const std::string&> textureFolderDidChangeNotifier; // named again, or its tiles rendered

    // Opens a change scope: the only way to write the heights, objects or settings. Scopes nest;
    // listeners hear of the whole run once, when the outermost one ends.
    [[nodiscard]] DocumentChangeScope beginChanges() { return DocumentChangeScope(*this); }
    // Replaces the world settings and tells the listeners.
    void setSettings(const WorldSettings& settings);
    // The landscape's tiles are now those of tex/`folder` (it was opened or saved under that
    // name, or its tiles were just rendered there); told even when the name stays the same.
    void setTextureFolder(std::string folder);

    // Copies the heights into the undo copy; the heights themselves stay as they are.
    void TakeUndoSnapshot();
    void RestoreUndoSnapshot();
    // Clears heights and normals column by column, empties the object list and the texture
    // folder, redraws. World settings and the undo copy stay.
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
    friend class DocumentChangeScope;
    void deliverPendingChanges();
    void drawPreview(EditorHost& host, bool normalise);

    std::vector<LandscapeCell> landscape_;
    std::vector<float> undoHeights_;
    std::vector<ObjectEntry> objects_;
    int32_t objectCount_ = 0;
    WorldSettings settings_;
    std::string textureFolder_;
    std::unique_ptr<RandomSource> random_;
    PreviewImage preview_;
    int openScopes_ = 0;
    PendingChanges pending_;
};

} // namespace orvalis::editor

#pragma once
// How the document's data is changed: only through a `DocumentChangeScope`, the one way to a
// writable view of the heights, the objects or the settings. Asking the scope for a view records
// what it touches; when the outermost open scope ends the document tells its listeners once, with
// what the whole run touched, on every way out.
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/document/GridRegion.h"
#include "editor/document/Landscape.h"

namespace orvalis::editor {

class LandscapeDocument;

// The cells of the whole grid, writable while the scope that gave them is open. It can be
// neither copied nor kept: it lives in the scope's block.
class GridCells {
  public:
    GridCells(const GridCells&) = delete;
    GridCells& operator=(const GridCells&) = delete;

    LandscapeCell* data() const { return cells_; }
    LandscapeCell* begin() const { return cells_; }
    LandscapeCell* end() const { return cells_ + kCells; }
    static constexpr size_t size() { return kCells; }
    LandscapeCell& operator[](size_t i) const { return cells_[i]; }
    LandscapeCell& cell(int x, int y) const { return cells_[CellIndex(x, y)]; }
    float& height(int x, int y) const { return cells_[CellIndex(x, y)].height; }

  private:
    friend class DocumentChangeScope;
    explicit GridCells(LandscapeCell* cells) : cells_(cells) {}
    LandscapeCell* cells_;
};

// What a run of changes touched, gathered until the outermost scope ends.
struct PendingChanges {
    std::optional<GridRegion> heights; // heights and normals
    bool objects = false;
    bool settings = false;
    bool textureFolder = false;
};

// Opened by `LandscapeDocument::beginChanges`. Its views are only given to a named scope (the
// member functions need an lvalue), so a view can never outlast the scope it came from.
class DocumentChangeScope {
  public:
    ~DocumentChangeScope();
    DocumentChangeScope(const DocumentChangeScope&) = delete;
    DocumentChangeScope& operator=(const DocumentChangeScope&) = delete;

    // Heights and normals; listeners hear that `region` of them changed.
    GridCells heights(GridRegion region = GridRegion::Whole()) &;
    // Replaces every cell; a grid of any other size than the document's is refused.
    bool replaceCells(std::vector<LandscapeCell> cells) &;
    // Object slot `n` (0..ObjectCount).
    ObjectEntry& object(int32_t n) &;
    // Replaces the object list with `slots`, numbered 0..count.
    void replaceObjects(std::vector<ObjectEntry> slots, int32_t count) &;
    WorldSettings& settings() &;

  private:
    friend class LandscapeDocument;
    explicit DocumentChangeScope(LandscapeDocument& doc);

    LandscapeDocument& doc_;
};

} // namespace orvalis::editor

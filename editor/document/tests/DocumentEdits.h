#pragma once
// Short ways for tests to put a document into the state they need, each through a change scope
// as any other writer does.
#include <vector>

#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

inline void WriteHeight(LandscapeDocument& doc, int x, int y, float height) {
    auto changes = doc.beginChanges();
    changes.heights({x, y, x, y}).height(x, y) = height;
}

// The height of cell number `index` (x + 500·y).
inline void WriteHeightAt(LandscapeDocument& doc, int index, float height) {
    WriteHeight(doc, index % kGrid, index / kGrid, height);
}

template <class Edit> void WriteCell(LandscapeDocument& doc, int x, int y, Edit edit) {
    auto changes = doc.beginChanges();
    edit(changes.heights({x, y, x, y}).cell(x, y));
}

// Runs `edit(cell)` on every cell, in one change.
template <class Edit> void WriteCells(LandscapeDocument& doc, Edit edit) {
    auto changes = doc.beginChanges();
    for (LandscapeCell& cell : changes.heights()) edit(cell);
}

// Every height := height(x, y), in one change.
template <class Height> void WriteHeights(LandscapeDocument& doc, Height height) {
    auto changes = doc.beginChanges();
    const GridCells cells = changes.heights();
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) cells.height(x, y) = height(x, y);
}

template <class Edit> void WriteSettings(LandscapeDocument& doc, Edit edit) {
    auto changes = doc.beginChanges();
    edit(changes.settings());
}

template <class Edit> void WriteObject(LandscapeDocument& doc, int32_t n, Edit edit) {
    auto changes = doc.beginChanges();
    edit(changes.object(n));
}

// Tells the listeners that the heights, objects and settings all changed, changing nothing.
inline void TellEverythingChanged(LandscapeDocument& doc) {
    auto changes = doc.beginChanges();
    (void)changes.heights();
    (void)changes.settings();
    changes.replaceObjects(doc.Objects(), doc.ObjectCount());
}

// Tells the listeners that the objects changed, changing nothing.
inline void TellObjectsChanged(LandscapeDocument& doc) {
    auto changes = doc.beginChanges();
    changes.replaceObjects(doc.Objects(), doc.ObjectCount());
}

// The undo copy made to hold `heights` (kCells of them); the heights themselves stay.
inline void WriteUndoHeights(LandscapeDocument& doc, const std::vector<float>& heights) {
    std::vector<LandscapeCell> kept = doc.Landscape();
    WriteHeights(doc, [&](int x, int y) { return heights[size_t(CellIndex(x, y))]; });
    doc.TakeUndoSnapshot();
    auto changes = doc.beginChanges();
    changes.replaceCells(std::move(kept));
}

} // namespace orvalis::editor

#pragma once
// The editor's grid passes: column by column (x outer, y inner), with a report after each column
// so the progress bar moves.
#include "editor/document/Landscape.h"

namespace orvalis::editor {

// cell(x, y) for every point until it returns false; columnDone(x) after each finished column.
// Returns false when a cell stopped the pass.
template <class CellFn, class ColumnDone> bool ForEachCellByColumn(CellFn&& cell, ColumnDone&& columnDone) {
    for (int x = 0; x < kGrid; ++x) {
        for (int y = 0; y < kGrid; ++y)
            if (!cell(x, y)) return false;
        columnDone(x);
    }
    return true;
}

} // namespace orvalis::editor

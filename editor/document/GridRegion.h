#pragma once
// A rectangle of grid points: what part of the heights a change touched.
#include "editor/document/Landscape.h"

namespace orvalis::editor {

// Both corners included; the whole grid unless told otherwise.
struct GridRegion {
    int xMin = 0;
    int yMin = 0;
    int xMax = kGrid - 1;
    int yMax = kGrid - 1;

    static constexpr GridRegion Whole() { return {}; }
    // The rectangle with corners (x0, y0) and (x1, y1), in either order, cut to the grid.
    static GridRegion Clipped(int x0, int y0, int x1, int y1);
    // The smallest region holding both.
    GridRegion united(const GridRegion& other) const;
    friend bool operator==(const GridRegion&, const GridRegion&) = default;
};

} // namespace orvalis::editor

/*
 * Builds and merges inclusive grid rectangles, taking corners in either order.
 */
#include "editor/document/GridRegion.h"

#include <algorithm>

namespace orvalis::editor {

GridRegion GridRegion::Clipped(int x0, int y0, int x1, int y1) {
    // Outside points move to the nearest edge: x from -5 to 3 becomes 0..3, and a rectangle wholly
    // outside still covers an edge point.
    auto clip = [](int v) { return std::clamp(v, 0, kGrid - 1); };
    return {clip(std::min(x0, x1)), clip(std::min(y0, y1)), clip(std::max(x0, x1)), clip(std::max(y0, y1))};
}

GridRegion GridRegion::united(const GridRegion& other) const {
    return {std::min(xMin, other.xMin), std::min(yMin, other.yMin), std::max(xMax, other.xMax),
            std::max(yMax, other.yMax)};
}

} // namespace orvalis::editor

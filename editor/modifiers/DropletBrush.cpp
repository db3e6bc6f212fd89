/*
 * Builds a table of weights that sums to 1 and applies it near the field's edge. The constructor
 * fills the table once; the inline spread and take in the header read the same table and hand over
 * to the clipped versions here when part of the brush may fall on cells that drop out. Both
 * clipped versions work in two passes: sum the weights that still count, then scale the amount by
 * that share.
 */
#include "editor/modifiers/DropletBrush.h"

#include <algorithm>
#include <cmath>

namespace orvalis::editor::detail {

// Rows are padded to whole lanes: radius 3 gives 7 rows, each (6 + 4) / 4 * 4 = 8 wide, and the
// extra column keeps weight 0.
DropletBrush::DropletBrush(int radius)
    : radius_(radius), rows_(2 * radius + 1), width_((2 * radius + kLanes) / kLanes * kLanes),
      weights_(size_t(rows_) * size_t(width_), 0.0f) {
    std::vector<double> raw(weights_.size(), 0.0);
    double total = 0.0;
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < rows_; ++column) {
            const double distance = std::hypot(double(column - radius), double(row - radius));
            if (distance > radius) continue;
            // Falls off linearly to a small weight at the rim, so radius 0 is the centre cell alone.
            raw[size_t(row * width_ + column)] = radius + 1.0 - distance;
            total += radius + 1.0 - distance;
        }
    }
    // Radius 1: raw weights of 2 for the centre and 1 for each straight neighbour, 6 in all,
    // become 1/3 and 1/6; the diagonals, 1.41 away, stay 0.
    for (size_t i = 0; i < raw.size(); ++i) weights_[i] = static_cast<float>(raw[i] / total);
}

void DropletBrush::spreadClipped(float* heights, int cx, int cy, float amount) const {
    const int left = cx - radius_, top = cy - radius_;
    auto inside = [&](int row, int column) {
        const int x = left + column, y = top + row;
        return x >= 0 && y >= 0 && x < kGrid && y < kGrid;
    };
    float share = 0.0f;
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < width_; ++column)
            if (inside(row, column)) share += weights_[size_t(row * width_ + column)];
    // The centre cell is always inside, so share is never 0.
    const float scaled = amount / share;
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < width_; ++column)
            if (inside(row, column))
                heights[CellIndex(left + column, top + row)] += scaled * weights_[size_t(row * width_ + column)];
}

float DropletBrush::takeClipped(float* heights, int cx, int cy, float amount, float floor) const {
    const int left = cx - radius_, top = cy - radius_;
    auto inner = [&](int row, int column) {
        const int x = left + column, y = top + row;
        return x >= 1 && y >= 1 && x < kGrid - 1 && y < kGrid - 1;
    };
    float share = 0.0f;
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < width_; ++column)
            if (inner(row, column)) share += weights_[size_t(row * width_ + column)];
    // Radius 1 centred on a corner cell also ends here: its straight neighbours are border cells
    // or outside.
    if (!(share > 0.0f)) return 0.0f; // on the border with a brush of one cell: it is an outlet
    const float scaled = amount / share;
    float taken = 0.0f;
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < width_; ++column) {
            if (!inner(row, column)) continue;
            float& cell = heights[CellIndex(left + column, top + row)];
            // The inner min lets a cell already below the floor keep its height instead of being
            // raised to it: floor 5 and cell 3 give 3, adding nothing to taken.
            const float after =
                std::max(cell - scaled * weights_[size_t(row * width_ + column)], std::min(floor, cell));
            taken += cell - after;
            cell = after;
        }
    return taken;
}

} // namespace orvalis::editor::detail

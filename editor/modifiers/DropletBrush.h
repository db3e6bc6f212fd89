#pragma once
// The cells a droplet erodes from or settles its load on: every cell within the radius of a centre
// cell, weighted by nearness, the weights summing to 1. Worked out once per run, so a droplet step
// does no allocation and no square roots for it.
#include <algorithm>
#include <vector>

#include "editor/document/Landscape.h"

namespace orvalis::editor::detail {

class DropletBrush {
  public:
    explicit DropletBrush(int radius);

    // Adds amount × weight to each brush cell around (cx, cy) of the 500 × 500 heights; near the
    // edge the cells outside drop out and the others share their weight, so the cells still
    // change by `amount` in all.
    void spread(float* heights, int cx, int cy, float amount) const {
        const int left = cx - radius_, top = cy - radius_;
        if (left < 0 || top < 0 || left + width_ > kGrid || cy + radius_ >= kGrid)
            return spreadClipped(heights, cx, cy, amount);
        // Whole rows of a width the vectoriser takes in full; the corners outside the circle
        // weigh 0 and add nothing.
        const float* weights = weights_.data();
        for (int row = 0; row < rows_; ++row, weights += width_) {
            float* cells = heights + CellIndex(left, top + row);
            for (int k = 0; k < width_; k += kLanes)
                for (int j = 0; j < kLanes; ++j) cells[k + j] += amount * weights[k + j];
        }
    }

    // Takes up to amount × weight from each brush cell around (cx, cy), never lowering a cell below
    // `floor`; the cells of the field's border and outside it drop out (the others share their
    // weight). Returns what the cells lost in all.
    float take(float* heights, int cx, int cy, float amount, float floor) const {
        const int left = cx - radius_, top = cy - radius_;
        if (left < 1 || top < 1 || cx + radius_ > kGrid - 2 || cy + radius_ > kGrid - 2)
            return takeClipped(heights, cx, cy, amount, floor);
        const float* weights = weights_.data();
        float taken = 0.0f;
        for (int row = 0; row < rows_; ++row, weights += width_) {
            float* cells = heights + CellIndex(left, top + row);
            for (int k = 0; k < width_; k += kLanes)
                for (int j = 0; j < kLanes; ++j) {
                    const float before = cells[k + j];
                    const float after = std::max(before - amount * weights[k + j], std::min(floor, before));
                    taken += before - after;
                    cells[k + j] = after;
                }
        }
        return taken;
    }

  private:
    static constexpr int kLanes = 4;
    void spreadClipped(float* heights, int cx, int cy, float amount) const;
    float takeClipped(float* heights, int cx, int cy, float amount, float floor) const;

    int radius_;
    int rows_;  // 2 × radius + 1, from cy − radius down
    int width_; // 2 × radius + 1 rounded up to whole lanes, from cx − radius rightwards
    std::vector<float> weights_;
};

} // namespace orvalis::editor::detail

#include "editor/modifiers/DrainageNetwork.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "editor/document/Landscape.h"

namespace orvalis::editor::detail {

namespace {

// Less than a metre's thousandth as the viewer shows heights: a filled lake stays flat to the eye.
constexpr float kFillRise = 1e-4f;

constexpr int kDx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
constexpr int kDy[8] = {0, 0, 1, -1, 1, 1, -1, -1};
constexpr float kStep[8] = {1.0f,
                            1.0f,
                            1.0f,
                            1.0f,
                            std::numbers::sqrt2_v<float>,
                            std::numbers::sqrt2_v<float>,
                            std::numbers::sqrt2_v<float>,
                            std::numbers::sqrt2_v<float>};

bool OnBorder(int x, int y) { return x == 0 || y == 0 || x == kGrid - 1 || y == kGrid - 1; }

// Floats mapped to unsigned integers in the order of their values.
uint32_t OrderKey(float f) {
    const auto bits = std::bit_cast<uint32_t>(f);
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

uint64_t HeapKey(float height, int cell) { return (uint64_t(OrderKey(height)) << 32) | uint32_t(cell); }

// Just above `spill`, by at least one step of the float.
float JustAbove(float spill) {
    const float raised = spill + kFillRise;
    return raised > spill ? raised : std::nextafter(spill, std::numeric_limits<float>::infinity());
}

} // namespace

DrainageNetwork::DrainageNetwork(std::span<const uint8_t> outlet)
    : outlet_(outlet.begin(), outlet.end()), receiver_(size_t(kCells)), order_(size_t(kCells)), area_(size_t(kCells)),
      donorStart_(size_t(kCells) + 1), donors_(size_t(kCells)), done_(size_t(kCells)) {
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            if (OnBorder(x, y)) outlet_[size_t(CellIndex(x, y))] = 1;
}

void DrainageNetwork::fillDepressions(std::span<float> heights) {
    // Priority flood from the outlets. A cell gets its height when it is first reached, from the
    // cell that reached it, and keeps it: so every cell ends strictly above the one it was reached
    // from, whatever the order. Cells raised in a depression go through a plain queue, which is
    // cheaper than the heap and fills each depression in the heap's stead.
    heap_.clear();
    pit_.clear();
    // Only outlets beside land start the flood: the open sea reaches nothing.
    for (int cell = 0; cell < kCells; ++cell) done_[size_t(cell)] = outlet_[size_t(cell)];
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            const int cell = CellIndex(x, y);
            if (!outlet_[size_t(cell)]) continue;
            bool besideLand = false;
            for (int k = 0; k < 8 && !besideLand; ++k) {
                const int nx = x + kDx[k], ny = y + kDy[k];
                besideLand = nx >= 0 && ny >= 0 && nx < kGrid && ny < kGrid && !outlet_[size_t(CellIndex(nx, ny))];
            }
            if (besideLand) heap_.push_back(HeapKey(heights[size_t(cell)], cell));
        }
    const auto later = std::greater<uint64_t>();
    std::make_heap(heap_.begin(), heap_.end(), later);
    size_t pitNext = 0;
    while (pitNext < pit_.size() || !heap_.empty()) {
        int cell;
        if (pitNext < pit_.size()) {
            cell = pit_[pitNext++];
        } else {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            cell = int(uint32_t(heap_.back()));
            heap_.pop_back();
        }
        if (pitNext == pit_.size()) pit_.clear(), pitNext = 0;
        const int x = cell % kGrid, y = cell / kGrid;
        const float spill = heights[size_t(cell)];
        for (int k = 0; k < 8; ++k) {
            const int nx = x + kDx[k], ny = y + kDy[k];
            if (nx < 0 || ny < 0 || nx >= kGrid || ny >= kGrid) continue;
            const int n = CellIndex(nx, ny);
            if (done_[size_t(n)]) continue;
            done_[size_t(n)] = 1;
            float& h = heights[size_t(n)];
            if (h > spill) {
                heap_.push_back(HeapKey(h, n));
                std::push_heap(heap_.begin(), heap_.end(), later);
            } else {
                h = JustAbove(spill);
                pit_.push_back(n);
            }
        }
    }
}

void DrainageNetwork::route(std::span<const float> heights) {
    std::fill(donorStart_.begin(), donorStart_.end(), 0);
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const int cell = CellIndex(x, y);
            int best = cell;
            if (!outlet_[size_t(cell)]) {
                // Not on the border: all eight neighbours exist.
                const float h = heights[size_t(cell)];
                float steepest = 0.0f;
                for (int k = 0; k < 8; ++k) {
                    const int n = CellIndex(x + kDx[k], y + kDy[k]);
                    const float slope = (h - heights[size_t(n)]) / kStep[k];
                    if (slope > steepest) steepest = slope, best = n;
                }
            }
            receiver_[size_t(cell)] = best;
            if (best != cell) ++donorStart_[size_t(best) + 1];
        }
    }
    for (int cell = 0; cell < kCells; ++cell) donorStart_[size_t(cell) + 1] += donorStart_[size_t(cell)];
    std::vector<int32_t>& next = pit_; // free between calls of fillDepressions
    next.assign(donorStart_.begin(), donorStart_.end() - 1);
    for (int cell = 0; cell < kCells; ++cell)
        if (receiver_[size_t(cell)] != cell) donors_[size_t(next[size_t(receiver_[size_t(cell)])]++)] = cell;

    // Breadth first from every cell that drains to itself: receivers always come first. A cell
    // without a lower neighbour that is not an outlet (heights not filled) starts its own tree.
    size_t end = 0;
    for (int cell = 0; cell < kCells; ++cell)
        if (receiver_[size_t(cell)] == cell) order_[end++] = cell;
    for (size_t i = 0; i < end; ++i) {
        const int cell = order_[i];
        for (int32_t d = donorStart_[size_t(cell)]; d < donorStart_[size_t(cell) + 1]; ++d)
            order_[end++] = donors_[size_t(d)];
    }
    std::fill(area_.begin(), area_.end(), 1.0f);
    for (size_t i = size_t(kCells); i-- > 0;) {
        const int cell = order_[i];
        const int r = receiver_[size_t(cell)];
        if (r != cell) area_[size_t(r)] += area_[size_t(cell)];
    }
    pit_.clear();
}

float DrainageNetwork::receiverDistance(int cell) const {
    const int r = receiver_[size_t(cell)];
    return (r % kGrid != cell % kGrid && r / kGrid != cell / kGrid) ? std::numbers::sqrt2_v<float> : 1.0f;
}

} // namespace orvalis::editor::detail

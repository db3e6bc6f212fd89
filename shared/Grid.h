#pragma once
// The one size of every height-field grid in both programs: 500 × 500 points, x fastest in memory.

namespace orvalis {

inline constexpr int kGridSize = 500;
inline constexpr int kCellCount = kGridSize * kGridSize;

} // namespace orvalis

#pragma once
// The overview map: 128 × 128 R5G6B5 grey values sampled from every fourth grid point.
#include <cstdint>
#include <vector>

namespace orvalis::viewer {

inline constexpr int kMapSize = 128;

// Element x + 128·y (x to the right, y downwards); HeightMap is the 500 × 500 grid.
std::vector<uint16_t> ComputeMapPixels(const std::vector<float>& HeightMap);

uint16_t MapPixelForHeight(float height);

} // namespace orvalis::viewer

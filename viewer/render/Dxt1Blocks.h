#pragma once
// DXT1 compression of 32-bit ARGB texels with stb_dxt: 8 bytes per 4 × 4 block, rows of blocks
// from the top; edge blocks of sizes that are not multiples of 4 repeat the last row and column.
#include <cstdint>
#include <vector>

#include <QImage>

namespace orvalis::viewer {

std::vector<uint8_t> CompressDxt1(const QImage& argb);

} // namespace orvalis::viewer

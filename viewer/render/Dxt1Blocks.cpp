/*
 * Walks the picture in 4 × 4 groups, gathers each group as RGBA bytes and lets stb_dxt write its
 * eight bytes.
 */
#include "viewer/render/Dxt1Blocks.h"

#include <algorithm>

#include <stb/stb_dxt.h>

namespace orvalis::viewer {

std::vector<uint8_t> CompressDxt1(const QImage& argb) {
    const int w = argb.width(), h = argb.height();
    // Rounded up so a partial block counts: a width of 5 gives (5 + 3) / 4 = 2.
    const int blocksX = (w + 3) / 4, blocksY = (h + 3) / 4;
    std::vector<uint8_t> blocks(static_cast<size_t>(blocksX) * static_cast<size_t>(blocksY) * 8);
    uint8_t rgba[64];
    uint8_t* out = blocks.data();
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, out += 8) {
            for (int y = 0; y < 4; ++y) {
                // Pixels are read as whole 32-bit words, so the image must be in a 32-bit ARGB
                // format.
                const auto* row = reinterpret_cast<const uint32_t*>(argb.constScanLine(std::min(4 * by + y, h - 1)));
                for (int x = 0; x < 4; ++x) {
                    const uint32_t c = row[std::min(4 * bx + x, w - 1)];
                    uint8_t* p = rgba + 4 * (4 * y + x);
                    p[0] = static_cast<uint8_t>(c >> 16);
                    p[1] = static_cast<uint8_t>(c >> 8);
                    p[2] = static_cast<uint8_t>(c);
                    p[3] = 255;
                }
            }
            stb_compress_dxt_block(out, rgba, 0, STB_DXT_NORMAL);
        }
    return blocks;
}

} // namespace orvalis::viewer

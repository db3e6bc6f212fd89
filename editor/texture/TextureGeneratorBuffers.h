#pragma once
// What a TextureGenerator keeps for the program's life; shared by its stage sources only.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/document/ColumnBlocks.h"
#include "editor/document/Landscape.h"
#include "editor/texture/TextureBuffers.h"
#include "editor/texture/TextureGenerator.h"
#include "editor/texture/TileFiles.h"

namespace orvalis::editor {

// Sixteen adjacent columns per unit of work: one cache line of heights per row.
inline constexpr ColumnBlocks kStageLayout{kTextureSide, 16};
inline constexpr int kMaxBlockWidth = 16;

struct TextureGenerator::Buffers {
    DetailHeightImage DetailHeights;
    TexelImage TextureImage;
    // The landscape's heights as the run found them, so that workers never read the document
    // while the host processes events.
    std::vector<float> gridHeights = std::vector<float>(size_t(kCells));
    // Per block: the band of its last sample with one, and the band carried into it.
    std::vector<int8_t> lastBandOfBlock = std::vector<int8_t>(size_t(kStageLayout.blockCount()));
    std::vector<int8_t> bandBeforeBlock = std::vector<int8_t>(size_t(kStageLayout.blockCount()));
};

// Progress percentage of column (or tile column) `done` out of `total`, rounded halves to even.
std::string PercentText(int done, int total);

} // namespace orvalis::editor

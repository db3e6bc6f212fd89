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

// 64 adjacent columns per unit of work: the stages walk a block down its 4000 rows, and each row
// of the images lies on its own memory page, so a wider block reads more per page it visits
// (four cache lines of heights a row; sixteen columns made the colouring 1.6 times slower).
inline constexpr ColumnBlocks kStageLayout{kTextureSide, 64};
inline constexpr int kMaxBlockWidth = 64;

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

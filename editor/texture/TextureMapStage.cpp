// The colour synthesis: height bands blended between palette pictures, tinted where the ground
// is sloped. Blocks of columns are coloured in parallel; the only thing that runs from one sample
// to the next in column order is the band a height below 0 borrows from the sample before it.
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "editor/texture/TextureGeneratorBuffers.h"

namespace orvalis::editor {

namespace {

using BlockBands = std::array<int8_t, kMaxBlockWidth>;

// For each column of [first, end): the band of its last sample that has one, or kNoBand.
BlockBands LastBandsOfColumns(const DetailHeightImage& heights, int first, int end) {
    BlockBands last;
    last.fill(kNoBand);
    int missing = end - first;
    for (int j = kTextureSide - 1; j >= 0 && missing > 0; --j) {
        const float* row = heights.row(j);
        for (int i = first; i < end; ++i) {
            int8_t& band = last[size_t(i - first)];
            if (band != kNoBand) continue;
            band = HeightBand(row[i]);
            if (band != kNoBand) --missing;
        }
    }
    return last;
}

// Mean absolute difference to the eight neighbours. Indices below 0 read index 0; index 4000
// reads the untouched zero border.
float SlopeValue(const float* above, const float* here, const float* below, int i, float h) {
    const float* rows[3] = {above, here, below};
    float sum = 0.0f;
    for (int dx = -1; dx <= 1; ++dx) {
        const int x = std::max(i + dx, 0);
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            sum += std::fabs(rows[dy + 1][x] - h);
        }
    }
    return sum / 8.0f;
}

Texel BlendColours(uint32_t c1, uint32_t c2, float t) {
    return {.blue = BlendChannel(GetColourComponent(c1, 3), GetColourComponent(c2, 3), t),
            .green = BlendChannel(GetColourComponent(c1, 2), GetColourComponent(c2, 2), t),
            .red = BlendChannel(GetColourComponent(c1, 1), GetColourComponent(c2, 1), t)};
}

Texel Tint(Texel current, uint32_t slope) {
    return {.blue = TintChannel(GetColourComponent(slope, 3), current.blue),
            .green = TintChannel(GetColourComponent(slope, 2), current.green),
            .red = TintChannel(GetColourComponent(slope, 1), current.red)};
}

// Palette columns (i mod W) of every slot for the columns of one block.
using SlotColumns = std::array<std::array<int, kMaxBlockWidth>, kPaletteSlots>;

SlotColumns PaletteColumns(const PaletteSet& palettes, int first, int end) {
    SlotColumns columns{};
    for (int s = 0; s < kPaletteSlots; ++s) {
        for (int i = first; i < end; ++i) columns[size_t(s)][size_t(i - first)] = i % palettes[size_t(s)].width();
    }
    return columns;
}

} // namespace

void TextureGenerator::GenerateTextureMap(const PaletteSet& palettes, EditorHost& host, TexelColumnSink* sink) {
    if (palettes.size() != size_t(kPaletteSlots)) throw std::invalid_argument("six palette surfaces are needed");
    const unsigned threads = ResolveThreadCount(threadCount_);
    if (threads > 1) ComputeBandsBeforeBlocks(threads);
    int8_t carried = 0; // the band before the very first sample
    RunColumnBlocks(
        kStageLayout, threads,
        [&](int block) {
            if (sink) sink->BeforeColouring(kStageLayout.firstColumn(block));
            if (threads > 1)
                ColourBlock(block, buffers_->bandBeforeBlock[size_t(block)], palettes);
            else
                carried = ColourBlock(block, carried, palettes);
        },
        [&](int i) {
            if (sink) sink->ColumnDone(i);
            host.setProgressWidth(float(double(i * 176) / 4000.0 + 260.0));
            host.setCaption("Generating Texture Map... " + PercentText(i, kTextureSide));
            host.processEvents();
        });
}

// Before colouring in parallel, each block learns the band carried into it from the blocks
// before it, exactly as a run in column order would carry it.
void TextureGenerator::ComputeBandsBeforeBlocks(unsigned threads) {
    auto& last = buffers_->lastBandOfBlock;
    RunColumnBlocks(
        kStageLayout, threads,
        [&](int block) {
            const int first = kStageLayout.firstColumn(block);
            const BlockBands columns =
                LastBandsOfColumns(buffers_->DetailHeights, first, kStageLayout.endColumn(block));
            last[size_t(block)] = kNoBand;
            for (int k = kStageLayout.endColumn(block) - first - 1; k >= 0 && last[size_t(block)] == kNoBand; --k)
                last[size_t(block)] = columns[size_t(k)];
        },
        [](int) {});
    auto& before = buffers_->bandBeforeBlock;
    before[0] = 0;
    for (size_t b = 1; b < before.size(); ++b) before[b] = last[b - 1] != kNoBand ? last[b - 1] : before[b - 1];
}

// Colours the columns of one block row by row and returns the band after its last sample.
int8_t TextureGenerator::ColourBlock(int block, int8_t bandBefore, const PaletteSet& palettes) {
    const int first = kStageLayout.firstColumn(block);
    const int end = kStageLayout.endColumn(block);
    const auto& heights = buffers_->DetailHeights;

    // The band each column starts with: the one its predecessor ended with.
    const BlockBands lastBands = LastBandsOfColumns(heights, first, end);
    BlockBands band{};
    band[0] = bandBefore;
    for (int k = 1; k < end - first; ++k)
        band[size_t(k)] = lastBands[size_t(k - 1)] != kNoBand ? lastBands[size_t(k - 1)] : band[size_t(k - 1)];

    const SlotColumns paletteColumn = PaletteColumns(palettes, first, end);
    for (int j = 0; j < kTextureSide; ++j) {
        std::array<const uint32_t*, kPaletteSlots> paletteRow;
        for (int s = 0; s < kPaletteSlots; ++s)
            paletteRow[size_t(s)] = palettes[size_t(s)].row(j % palettes[size_t(s)].height());
        const float* above = heights.row(std::max(j - 1, 0));
        const float* here = heights.row(j);
        const float* below = heights.row(j + 1);
        Texel* out = buffers_->TextureImage.row(j);
        for (int i = first; i < end; ++i) {
            const size_t k = size_t(i - first);
            const float h = here[i];
            const int8_t own = HeightBand(h);
            if (own != kNoBand) band[k] = own;
            const size_t b = size_t(band[k]);
            const uint32_t c1 = paletteRow[b][paletteColumn[b][k]];
            const uint32_t c2 = paletteRow[b + 1][paletteColumn[b + 1][k]];
            Texel colour = BlendColours(c1, c2, BandBlendFactor(h, band[k]));
            const int slopeSlot = SlopeSlot(SlopeValue(above, here, below, i, h));
            if (slopeSlot >= 0)
                colour = Tint(colour, paletteRow[size_t(slopeSlot)][paletteColumn[size_t(slopeSlot)][k]]);
            out[i] = colour;
        }
    }
    return band[size_t(end - first - 1)];
}

} // namespace orvalis::editor

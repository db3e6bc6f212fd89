// The detail height map: eight samples per grid unit from the triangulated surface.
#include <algorithm>
#include <cmath>

#include "editor/texture/TextureGeneratorBuffers.h"
#include "shared/Geometry.h"

namespace orvalis::editor {

namespace {

// Copies the landscape's heights into a grid buffer, then fills the detail heights from it in
// blocks of columns. SpanOf turns a sample index into two grid lines and an offset;
// SampleHeightBlock takes one span per axis and interpolates between the four corners. The colour
// synthesis reads the result, so this stage runs first.
struct GridSpan {
    int first;    // grid line at or below the sample
    int second;   // the next one, lowered to the last grid line
    float offset; // position between them, 0 ≤ offset < 1
};

GridSpan SpanOf(int sample) {
    const float position = float(sample) / 8.0f;
    const int first = int(std::floor(position));
    return {first, std::min(first + 1, kGrid - 1), position - float(first)};
}

} // namespace

bool TextureGenerator::GenerateHeightMap(const LandscapeDocument& doc, EditorHost& host) {
    auto& grid = buffers_->gridHeights;
    // Must finish before the blocks start: they read only this copy.
    for (int k = 0; k < kCells; ++k) grid[size_t(k)] = doc.Landscape()[size_t(k)].height;
    RunColumnBlocks(
        kStageLayout, ResolveThreadCount(threadCount_), [this](int block) { SampleHeightBlock(block); },
        [&](int i) {
            // Column 2000 gives a width of 100.
            host.setProgressWidth(float(double(i * 200) / 4000.0));
            host.setCaption("Generating Height Map... " + PercentText(i, kTextureSide));
            host.processEvents();
        });
    return true;
}

void TextureGenerator::SampleHeightBlock(int block) {
    const float* grid = buffers_->gridHeights.data();
    const int firstColumn = kStageLayout.firstColumn(block);
    const int endColumn = kStageLayout.endColumn(block);
    for (int j = 0; j < kTextureSide; ++j) {
        const GridSpan y = SpanOf(j);
        float* out = buffers_->DetailHeights.row(j);
        for (int i = firstColumn; i < endColumn; ++i) {
            const GridSpan x = SpanOf(i);
            const float h00 = grid[CellIndex(x.first, y.first)];
            const float h10 = grid[CellIndex(x.second, y.first)];
            const float h01 = grid[CellIndex(x.first, y.second)];
            const float h11 = grid[CellIndex(x.second, y.second)];
            // Four equal corners pass their height on exactly, without interpolation; a NaN corner
            // fails this test.
            const bool level = h00 == h10 && h00 == h01 && h00 == h11;
            out[i] =
                level ? h00 : float(FindHeightInQuad(h00, h10, h01, h11, x.offset, y.offset, DiagonalBlend::Float64));
        }
    }
}

} // namespace orvalis::editor

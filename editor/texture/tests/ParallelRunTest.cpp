/*
 * Renders the same landscape on one thread and on several and requires identical results, so that
 * dividing the work cannot change the output. The first test runs the two generation stages in two
 * generators and compares heights, texels and recorded progress. The second runs the whole command
 * into two program folders and compares the tile files byte by byte. Both shape their ground from
 * one fixed seed, so the runs start from equal heights.
 */
#include <algorithm>
#include <cstring>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "editor/document/tests/DocumentEdits.h"
#include "editor/texture/TextureGenerator.h"
#include "editor/texture/TileFiles.h"
#include "editor/texture/tests/TestSupport.h"

namespace orvalis::editor {
namespace {

namespace fs = std::filesystem;

using orvalis::testing::ReadBytes;

// Rough ground from -60 to 300 with whole bands of columns below 0, so that the band carried by
// negative heights crosses the boundaries between the threads' blocks.
void ShapeRoughGround(LandscapeDocument& doc) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> height(-60.0f, 300.0f);
    WriteCells(doc, [&](LandscapeCell& cell) { cell.height = height(random); });
    // Heights here run from -1 down to -7: at x = 101, y = 0 the remainder is 3, which gives -4.
    // At eight samples per grid step the band begins at sample column 808.
    for (int x = 101; x <= 140; ++x)
        for (int y = 0; y < kGrid; ++y) WriteHeight(doc, x, y, -1.0f - float((x + y) % 7));
}

PaletteSet OddSizedPalettes() {
    PaletteSet palettes;
    for (int k = 0; k < kPaletteSlots; ++k) {
        // Each slot has its own size, 37 × 23 for slot 0 and 48 × 28 for slot 1, so a lookup with
        // another slot's size would show.
        QImage image(37 + 11 * k, 23 + 5 * k, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 9 + k * 40) % 256, (y * 13) % 256, k * 50));
        palettes.push_back(PaletteSurface::FromImage(image));
    }
    return palettes;
}

void RunBothStages(TextureGenerator& generator, unsigned threads, const LandscapeDocument& doc,
                   test::RecordingHost& host) {
    generator.setThreadCount(threads);
    // Must come first: GenerateTextureMap gets no landscape and works from the heights this leaves
    // in the generator.
    generator.GenerateHeightMap(doc, host);
    generator.GenerateTextureMap(OddSizedPalettes(), host);
}

TEST(ParallelRunTest, ThreadsGiveTheSequentialResultAndProgress) {
    LandscapeDocument doc;
    ShapeRoughGround(doc);
    TextureGenerator sequential, parallel;
    test::RecordingHost sequentialHost, parallelHost;
    RunBothStages(sequential, 1, doc, sequentialHost);
    RunBothStages(parallel, 5, doc, parallelHost);
    // Compares bits, not values, and whole rows of 4096, so the margin beyond the 4000 generated
    // samples must match too.
    for (int j = 0; j < 4096; ++j) {
        ASSERT_EQ(std::memcmp(&sequential.detailHeight(0, j), &parallel.detailHeight(0, j), 4096 * sizeof(float)), 0)
            << "height row " << j;
        ASSERT_EQ(std::memcmp(&sequential.texel(0, j), &parallel.texel(0, j), 4096 * sizeof(Texel)), 0)
            << "texel row " << j;
    }
    EXPECT_EQ(parallelHost.widths, sequentialHost.widths);
    EXPECT_EQ(parallelHost.captions, sequentialHost.captions);
    EXPECT_TRUE(std::is_sorted(parallelHost.widths.begin(), parallelHost.widths.end()));
}

// The render writes tiles while it colours and holds the colouring back while it runs ahead of
// the writing; on one thread the two take turns.
TEST(ParallelRunTest, RendersOnOneOrManyThreadsWriteTheSameTiles) {
    LandscapeDocument doc;
    ShapeRoughGround(doc);
    test::TempFolder one, many;
    for (const auto& [program, threads] : {std::pair{&one, 1u}, std::pair{&many, 9u}}) {
        fs::create_directory(program->path() / "tex");
        TextureGenerator generator;
        generator.setThreadCount(threads);
        test::RecordingHost host;
        ASSERT_EQ(generator.RenderTextureMap(doc, "rough", program->path(), host), TextureOutcome::Generated)
            << threads << " threads";
    }
    for (int x = 0; x < kTilesPerSide; ++x)
        for (int y = 0; y < kTilesPerSide; ++y) {
            const fs::path tile = fs::path("tex") / "rough" / TileFileName(x, y);
            const std::string bytes = ReadBytes(one.path() / tile);
            // Checked before the comparison, since two files cut short alike would still be equal.
            ASSERT_EQ(bytes.size(), 54u + 256u * 256u * 3u) << tile;
            ASSERT_EQ(bytes, ReadBytes(many.path() / tile)) << tile;
        }
}

} // namespace
} // namespace orvalis::editor

#include <cstring>

#include <gtest/gtest.h>

#include "editor/texture/TextureGenerator.h"
#include "editor/texture/tests/TestSupport.h"

namespace orvalis::editor {
namespace {

using Rgb = std::array<int, 3>;

// Slot 2's 100 × 60 picture: red 2x, green 4y, blue 77 at (x, y).
QImage PatternPicture() {
    QImage image(100, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) image.setPixel(x, y, qRgb(2 * x, 4 * y, 77));
    return image;
}

QImage Plain(int r, int g, int b) {
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(r, g, b));
    return image;
}

PaletteSet ScenePalettes() {
    PaletteSet palettes;
    palettes.push_back(PaletteSurface::FromImage(Plain(100, 99, 10)));
    palettes.push_back(PaletteSurface::FromImage(Plain(155, 154, 20)));
    palettes.push_back(PaletteSurface::FromImage(PatternPicture()));
    palettes.push_back(PaletteSurface::FromImage(Plain(255, 200, 0)));
    palettes.push_back(*PaletteSurface::ForSlot(4, ""));
    palettes.push_back(*PaletteSurface::ForSlot(5, ""));
    return palettes;
}

// Detail heights laid out by hand, so that each probe sits on ground of 0 far from the others.
void BuildScene(TextureGenerator& g) {
    auto fill = [&](int i0, int i1, int j0, int j1, float h) {
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) g.detailHeight(i, j) = h;
    };
    // Spikes: their neighbours see a slope of spike / 8.
    const float spikes[] = {40.0f, 41.0f, 80.0f, 119.0f, 120.0f};
    for (int k = 0; k < 5; ++k) g.detailHeight(500 + 100 * k, 500) = spikes[k];
    // Level 5 × 5 plateaus centred on row 960.
    const float plateaus[] = {42.5f, 84.99f, 85.0f, 300.0f};
    for (int k = 0; k < 4; ++k) fill(498 + 100 * k, 502 + 100 * k, 958, 962, plateaus[k]);
    // A level field at the bottom of band 2, showing slot 2's picture as it is.
    fill(1000, 1250, 1200, 1380, 170.0f);
    // Heights below 0 borrowing the band of the sample before them:
    g.detailHeight(0, 0) = -5.0f, g.detailHeight(0, 1) = -5.0f; // the run's first samples
    g.detailHeight(2000, 2000) = 100.0f;                        // within one column
    fill(2000, 2000, 2001, 2003, -5.0f);
    g.detailHeight(3007, 3999) = 100.0f; // across whole columns and
    fill(3008, 3012, 0, 3999, -5.0f);    // the start of a 16-column block
    g.detailHeight(3019, 3999) = 200.0f; // inside one block
    fill(3020, 3022, 0, 3999, -5.0f);
}

class TextureSynthesisTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        generator_ = new TextureGenerator;
        generator_->setThreadCount(7);
        BuildScene(*generator_);
        host_ = new test::RecordingHost;
        generator_->GenerateTextureMap(ScenePalettes(), *host_);
    }
    static void TearDownTestSuite() {
        delete generator_;
        delete host_;
    }
    static Rgb at(int i, int j) {
        const Texel& t = generator_->texel(i, j);
        return {t.red, t.green, t.blue};
    }

    static TextureGenerator* generator_;
    static test::RecordingHost* host_;
};

TextureGenerator* TextureSynthesisTest::generator_ = nullptr;
test::RecordingHost* TextureSynthesisTest::host_ = nullptr;

const Rgb kSlot0 = {100, 99, 10};
const Rgb kSlot0GentleTint = {114, 122, 37};
const Rgb kSlot0SteepTint = {114, 122, 47};

TEST_F(TextureSynthesisTest, GroundAtZeroShowsSlotZeroUntintedUpToTheBorder) {
    for (auto [i, j] : {std::pair{2500, 2500}, {3999, 3500}, {3500, 3999}, {3999, 3999}, {0, 3999}, {3999, 0}})
        EXPECT_EQ(at(i, j), kSlot0) << i << ", " << j;
}

struct SlopeProbe {
    int column;
    Rgb expected;
};

TEST_F(TextureSynthesisTest, SlopeTintStartsAboveFiveAndTurnsSteepAtFifteen) {
    const SlopeProbe probes[] = {
        {500, kSlot0},           // G = 5
        {600, kSlot0GentleTint}, // 5.125
        {700, kSlot0GentleTint}, // 10
        {800, kSlot0GentleTint}, // 14.875
        {900, kSlot0SteepTint},  // 15
    };
    for (const auto& p : probes) {
        EXPECT_EQ(at(p.column + 1, 500), p.expected) << "right of the spike at " << p.column;
        EXPECT_EQ(at(p.column, 501), p.expected) << "below the spike at " << p.column;
    }
}

TEST_F(TextureSynthesisTest, HeightColoursBlendWithinTheirBand) {
    const SlopeProbe probes[] = {
        {500, {128, 126, 15}}, // 42.5: t = 0.5, 127.5 and 126.5 rounded to even
        {600, {155, 154, 20}}, // 84.99: band 0 just below slot 1's colour
        {700, {155, 154, 20}}, // 85: band 1 with t = 0
        {800, {255, 255, 0}},  // 300: past slot 3's colour, limited per channel
    };
    for (const auto& p : probes) EXPECT_EQ(at(p.column, 960), p.expected) << "plateau at " << p.column;
}

TEST_F(TextureSynthesisTest, PalettePictureRepeatsAtItsNaturalSize) {
    for (int i = 1001; i < 1250; ++i) {
        for (int j = 1201; j < 1380; ++j) {
            const Rgb expected = {2 * (i % 100), 4 * (j % 60), 77};
            ASSERT_EQ(at(i, j), expected) << i << ", " << j;
        }
    }
}

TEST_F(TextureSynthesisTest, HeightsBelowZeroTakeTheBandOfTheSampleBefore) {
    EXPECT_EQ(at(0, 1), (Rgb{97, 96, 9}));         // band 0 at the start of the run
    EXPECT_EQ(at(2000, 2002), (Rgb{255, 224, 0})); // band 1 from two samples up
    EXPECT_EQ(at(3010, 5), (Rgb{255, 255, 0}));    // band 1 from the end of column 3007
    EXPECT_EQ(at(3021, 5), (Rgb{0, 0, 236}));      // band 2 from the end of column 3019
}

TEST_F(TextureSynthesisTest, ProgressRisesPerColumn) {
    ASSERT_EQ(host_->widths.size(), 4000u);
    ASSERT_EQ(host_->eventRounds, 4000);
    for (size_t i = 0; i < host_->widths.size(); ++i)
        EXPECT_FLOAT_EQ(host_->widths[i], float(i) * 176.0f / 4000.0f + 260.0f) << i;
    EXPECT_EQ(host_->captions.front(), "Generating Texture Map... 0%");
    EXPECT_EQ(host_->captions[2000], "Generating Texture Map... 50%");
    EXPECT_EQ(host_->captions.back(), "Generating Texture Map... 100%");
}

TEST_F(TextureSynthesisTest, SequentialRunGivesTheSameTexels) {
    TextureGenerator sequential;
    sequential.setThreadCount(1);
    BuildScene(sequential);
    test::RecordingHost host;
    sequential.GenerateTextureMap(ScenePalettes(), host);
    for (int j = 0; j < 4096; ++j)
        ASSERT_EQ(std::memcmp(&sequential.texel(0, j), &generator_->texel(0, j), 4096 * sizeof(Texel)), 0)
            << "row " << j;
    EXPECT_EQ(host.widths, host_->widths);
}

} // namespace
} // namespace orvalis::editor

// Tile borders drawn without a line, at every texture filter: the ground seen over a corner where
// four tiles meet, on a world whose tiles run smoothly into their neighbours but whose opposite
// edges differ (one edge bright, the other dark), against a control world whose opposite edges
// are equal. Sampling a tile's far edge with wrapping would blend it with its dark opposite edge.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "WorldEngineSupport.h"
#include "shared/testing/ParamNames.h"

namespace orvalis::viewer {
namespace {

using testing::MakeWorldEngine;

constexpr int kTileSide = 64;
constexpr int kSpikeLevel = 40; // a pixel this much darker or brighter than both neighbours

// 0 on the first quarter of a tile, 255 on the last, a smooth cosine between: mirrored in every
// other tile, so neighbours meet at equal values while a tile's own two edges are 0 and 255.
int Ramp(int tile, int texel) {
    const double t = std::clamp((texel / double(kTileSide - 1) - 0.25) / 0.5, 0.0, 1.0);
    const double rising = 255.0 * (1.0 - std::cos(t * M_PI)) / 2.0;
    return static_cast<int>(std::lround(tile % 2 == 0 ? rising : 255.0 - rising));
}

// 255 at both edges of every tile, a smooth dip to 0 in the middle: opposite edges equal.
int Dip(int, int texel) {
    const double t = texel / double(kTileSide - 1);
    const double d = std::clamp(std::abs(t - 0.5) / 0.25, 0.0, 1.0);
    return static_cast<int>(std::lround(255.0 * (1.0 - std::cos(d * M_PI)) / 2.0));
}

testworld::WorldRecipe SeamWorld(bool oppositeEdgesEqual) {
    testworld::WorldRecipe recipe;
    recipe.name = oppositeEdgesEqual ? "control" : "seams";
    recipe.height = [](int, int) { return 60.0f; };
    recipe.tileSide = kTileSide;
    recipe.tileColour = [oppositeEdgesEqual](int column, int row, int px, int py) {
        auto profile = oppositeEdgesEqual ? Dip : Ramp;
        return qRgb(profile(column, px), profile(row, py), 60);
    };
    return recipe;
}

// Pixels of the lower half (the near ground) darker or brighter in red or green than both of
// their neighbours d pixels away across or down, for a few distances d.
int SeamPixels(const QImage& image) {
    int seams = 0;
    const int top = image.height() / 2;
    for (int y = top; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            bool seam = false;
            for (int d : {1, 2, 3, 5, 8}) {
                auto spike = [&](QRgb a, QRgb c, QRgb b) {
                    auto stands = [](int ca, int cc, int cb) {
                        return std::min(ca, cb) - cc > kSpikeLevel || cc - std::max(ca, cb) > kSpikeLevel;
                    };
                    return stands(qRed(a), qRed(c), qRed(b)) || stands(qGreen(a), qGreen(c), qGreen(b));
                };
                const QRgb c = image.pixel(x, y);
                if (x >= d && x + d < image.width() && spike(image.pixel(x - d, y), c, image.pixel(x + d, y)))
                    seam = true;
                if (y - d >= top && y + d < image.height() && spike(image.pixel(x, y - d), c, image.pixel(x, y + d)))
                    seam = true;
            }
            seams += seam ? 1 : 0;
        }
    return seams;
}

struct SeamCase {
    const char* name;
    uint8_t filter; // OPT_TextureFilter: point, bilinear, anisotropic
};

class TileSeamTest : public ::testing::TestWithParam<SeamCase> {
  protected:
    // The viewer's camera over the corner (96, 96) where four tiles meet, looking across it.
    static QImage FrameOf(bool oppositeEdgesEqual, uint8_t filter) {
        auto world = MakeWorldEngine(SeamWorld(oppositeEdgesEqual), [filter](clsGraphics& e) {
            testing::ChangeOptions(e, [filter](EngineOptions& o) {
                o.OPT_TextureFilter = filter;
                o.OPT_EnableFogging = false;
            });
        });
        if (!world || !testing::InitialiseWithRecorder(*world)) return {};
        world->engine->SetOverlays({.bShowStats = false, .bShowMap = false});
        world->PlaceCamera(94.0f, 94.0f, 45.0f);
        world->RenderFrames(2);
        return world->Presented();
    }
};

TEST_P(TileSeamTest, TileBordersShowNoLine) {
    const QImage control = FrameOf(true, GetParam().filter);
    const QImage seams = FrameOf(false, GetParam().filter);
    ASSERT_FALSE(control.isNull());
    ASSERT_FALSE(seams.isNull());
    if (const char* folder = std::getenv("ORVALIS_SEAM_SHOTS")) {
        const std::string prefix = std::string(folder) + "/seams-" + GetParam().name;
        seams.save(QString::fromStdString(prefix + ".png"));
        control.save(QString::fromStdString(prefix + "-control.png"));
    }
    EXPECT_EQ(SeamPixels(control), 0);
    EXPECT_EQ(SeamPixels(seams), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFilter, TileSeamTest,
                         ::testing::Values(SeamCase{"Point", 0}, SeamCase{"Bilinear", 1}, SeamCase{"Anisotropic", 2}),
                         orvalis::testing::ByNameMember());

} // namespace
} // namespace orvalis::viewer

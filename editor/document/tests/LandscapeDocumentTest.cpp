/*
 * Exercises heights, undo, the object list, resetting and ground lookup by writing through the
 * change scope helpers and reading back through the document's accessors. Each test builds its own
 * document, which starts with all heights at zero, so the tests share no state and can run in any
 * order. Two of them hold a quick form of a calculation against its full form over random bit
 * patterns. The seeds are fixed, so a failure comes back on the next run.
 */
#include "editor/document/LandscapeDocument.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "editor/document/LandThreshold.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/document/tests/RecordingHost.h"

namespace orvalis::editor {
namespace {

using testing::RecordingHost;

// The result stays above zero even for flat or sunken land, so a height can be divided by it.
TEST(GetMaxHeight, IsTinyForALandscapeAtOrBelowZero) {
    LandscapeDocument doc;
    EXPECT_EQ(doc.GetMaxHeight(), 0.00001f);
    WriteHeight(doc, 3, 4, -20.0f);
    EXPECT_EQ(doc.GetMaxHeight(), 0.00001f);
    WriteHeight(doc, 7, 8, 12.5f);
    EXPECT_EQ(doc.GetMaxHeight(), 12.5f);
}

TEST(GetMaxHeight, IgnoresNotANumberAndFindsTheLargestAnywhere) {
    LandscapeDocument doc;
    // A maximum that started from the first cell would stay stuck on this value, because every
    // comparison with not-a-number is false.
    WriteHeight(doc, 0, 0, NAN);
    for (int i : {0, 1, 2, 3, 4, kCells - 1}) {
        WriteHeightAt(doc, i, 42.0f);
        EXPECT_EQ(doc.GetMaxHeight(), 42.0f) << i;
        // Takes the 42 away again so it can't help the next position, and puts the not-a-number
        // back at cell 0 for the remaining rounds.
        WriteHeightAt(doc, i, i == 0 ? NAN : 0.0f);
    }
    EXPECT_EQ(doc.GetMaxHeight(), 0.00001f);
}

TEST(NormaliseHeights, LeavesAllZeroAtZero) {
    LandscapeDocument doc;
    doc.NormaliseHeights();
    for (const auto& c : doc.Landscape()) ASSERT_EQ(c.height, 0.0f);
}

TEST(NormaliseHeights, ScalesHighestTo255AndClearsNegatives) {
    LandscapeDocument doc;
    // With 510 as the highest, each height is halved: 100 becomes 50. The -3 would become -1.5 and
    // is raised to 0.
    WriteHeight(doc, 10, 10, 510.0f);
    WriteHeight(doc, 11, 10, 100.0f);
    WriteHeight(doc, 12, 10, -3.0f);
    WriteCell(doc, 11, 10, [&](LandscapeCell& c) { c.normalY = 0.5f; });
    doc.NormaliseHeights();
    EXPECT_EQ(doc.height(10, 10), 255.0f);
    EXPECT_EQ(doc.height(11, 10), 50.0f);
    EXPECT_EQ(doc.height(12, 10), 0.0f);
    EXPECT_EQ(doc.cell(11, 10).normalY, 0.5f); // normals are not touched
}

TEST(NormaliseHeights, AllNegativeBecomesZero) {
    LandscapeDocument doc;
    WriteCells(doc, [&](LandscapeCell& c) { c.height = -5.0f; });
    doc.NormaliseHeights();
    for (const auto& c : doc.Landscape()) ASSERT_EQ(c.height, 0.0f);
}

TEST(NormalisedHeight, AgainstHighest255EqualsTheFullFormula) {
    std::mt19937 engine(5);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 1000000; ++i) {
        // Any bit pattern may turn up, so infinities, subnormals and not-a-number values are
        // covered along with ordinary heights.
        const float h = std::bit_cast<float>(bits(engine));
        const float full = static_cast<float>(h / 255.0 * 255.0);
        const float expected = full < 0.0f ? 0.0f : full;
        const float actual = LandscapeDocument::NormalisedHeight(h, 255.0);
        if (std::isnan(expected)) {
            ASSERT_TRUE(std::isnan(actual));
        } else {
            // Comparing bits tells -0 from 0, which == would not. Not-a-number is handled apart
            // because its bits may differ between equally valid results.
            ASSERT_EQ(std::bit_cast<uint32_t>(actual), std::bit_cast<uint32_t>(expected)) << h;
        }
    }
}

TEST(LandThreshold, AgreesWithTheDivisionForEveryKindOfHeight) {
    std::mt19937 engine(9);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_real_distribution<float> near(-5.0f, 300.0f);
    // Besides ordinary levels these include both zeros, a subnormal, and 3e38, whose double no
    // longer fits a float.
    for (float level : {0.0f, -0.0f, 12.0f, 12.5f, 100.0f, 255.0f, -7.0f, 1e-40f, 3e38f, INFINITY, -INFINITY, NAN}) {
        const LandThreshold isLand(level);
        for (float h : {0.0f, -0.0f, 24.0f, 25.0f, 200.0f, INFINITY, -INFINITY, NAN})
            ASSERT_EQ(isLand(h), IsLand(h, level)) << h << " " << level;
        for (int i = 0; i < 100000; ++i) {
            const float random = std::bit_cast<float>(bits(engine));
            ASSERT_EQ(isLand(random), IsLand(random, level)) << random << " " << level;
            // Random bits seldom land near an ordinary level, so this second draw stays within -5
            // to 300, where the answer is more likely to flip.
            const float close = near(engine);
            ASSERT_EQ(isLand(close), IsLand(close, level)) << close << " " << level;
        }
        // The answer changes around twice the level: 24 for a level of 12. The loop starts one
        // float below that and steps through 64 neighbouring floats, where a rounding difference
        // would show.
        const float edge = level * 2.0f;
        for (float h = std::nextafter(edge, -INFINITY), i = 0; i < 64; ++i, h = std::nextafter(h, INFINITY))
            ASSERT_EQ(isLand(h), IsLand(h, level)) << h << " " << level;
    }
}

TEST(Undo, RightAfterStartRestoresZeroAndRepeatsTheSame) {
    LandscapeDocument doc;
    WriteHeight(doc, 1, 2, 9.0f);
    WriteCell(doc, 1, 2, [&](LandscapeCell& c) { c.normalX = 0.25f; });
    // No snapshot has been taken yet, so the undo copy still holds the zeros it started with.
    doc.RestoreUndoSnapshot();
    EXPECT_EQ(doc.height(1, 2), 0.0f);
    EXPECT_EQ(doc.cell(1, 2).normalX, 0.25f); // heights only

    WriteHeight(doc, 5, 5, 4.0f);
    doc.TakeUndoSnapshot();
    WriteHeight(doc, 5, 5, 80.0f);
    doc.RestoreUndoSnapshot();
    // A copy, not a reference, so that the second restore can be compared with the first. Equal
    // heights show that restoring doesn't swap the two states.
    const auto once = doc.Landscape();
    doc.RestoreUndoSnapshot();
    EXPECT_EQ(doc.height(5, 5), 4.0f);
    for (int i = 0; i < kCells; ++i) ASSERT_EQ(doc.Landscape()[i].height, once[i].height);
}

TEST(ObjectList, KeepsNumbersAcrossDeletions) {
    LandscapeDocument doc;
    RecordingHost host;
    for (int i = 0; i < 3; ++i) doc.AddObject();
    // Deleting leaves a gap: object 3 keeps its number, a second deletion of 2 is refused, and the
    // next object becomes 4 instead of filling the gap.
    EXPECT_TRUE(doc.DeleteObject(2));
    EXPECT_FALSE(doc.DeleteObject(2));
    doc.RefreshObjectList(host);
    EXPECT_EQ(host.objectLines, (std::vector<std::string>{"Object: 1", "Object: 3"}));
    EXPECT_EQ(doc.AddObject(), 4);
    doc.RefreshObjectList(host);
    EXPECT_EQ(host.objectLines, (std::vector<std::string>{"Object: 1", "Object: 3", "Object: 4"}));
    EXPECT_EQ(doc.Objects()[4].scale, 1.0f);
}

TEST(NewLandscape, ClearsGridAndObjectsButKeepsWorldSettingsAndUndo) {
    LandscapeDocument doc;
    RecordingHost host;
    WriteSettings(doc, [&](WorldSettings& s) { s.fogRed = 10; });
    WriteSettings(doc, [&](WorldSettings& s) { s.waterBlue = 200; });
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 12; });
    WriteSettings(doc, [&](WorldSettings& s) { s.SkyTextureNames[2] = "south.bmp"; });
    WriteHeight(doc, 4, 4, 30.0f);
    // Stores height 30 in the undo copy before the reset, to show at the end that it survives.
    doc.TakeUndoSnapshot();
    WriteCell(doc, 6, 6, [](LandscapeCell& c) { c = {50.0f, 0.1f, 0.2f, 0.3f}; });
    doc.AddObject();
    doc.NewLandscape(host);

    for (const auto& c : doc.Landscape()) {
        ASSERT_EQ(c.height, 0.0f);
        ASSERT_EQ(c.normalX, 0.0f);
        ASSERT_EQ(c.normalZ, 0.0f);
    }
    EXPECT_EQ(doc.ObjectCount(), 0);
    // Slot 0 remains in an empty list, since object numbers start at 1 and serve as indexes.
    EXPECT_EQ(doc.Objects().size(), 1u);
    EXPECT_TRUE(host.objectLines.empty());
    EXPECT_EQ(host.previews, 1);
    EXPECT_EQ(host.progress.back(), 0.0f);
    EXPECT_EQ(doc.Settings().fogRed, 10);
    EXPECT_EQ(doc.Settings().waterBlue, 200);
    EXPECT_EQ(doc.Settings().WaterLevel, 12.0f);
    EXPECT_EQ(doc.Settings().SkyTextureNames[2], "south.bmp");
    EXPECT_EQ(doc.UndoHeights()[CellIndex(4, 4)], 30.0f);
}

TEST(GroundHeight, UsesTheClampedSquareAndItsExtendedPlane) {
    LandscapeDocument doc;
    // Each height equals its x, so the expected ground height is the x asked for, even where the
    // edge square's plane is extended past the grid.
    WriteHeights(doc, [](int x, int) { return float(x); });
    EXPECT_FLOAT_EQ(doc.GroundHeight(10.25f, 20.5f), 10.25f);
    EXPECT_FLOAT_EQ(doc.GroundHeight(499.5f, 3.0f), 499.5f); // square 498, pX = 1.5
    EXPECT_FLOAT_EQ(doc.GroundHeight(-2.0f, 3.0f), -2.0f);   // square 0, pX = -2
}

TEST(GroundHeight, SurvivesPositionsFarOffTheGrid) {
    LandscapeDocument doc;
    // 1e30 doesn't fit an int, so the position has to be limited before it is converted. All
    // heights are zero here, which makes 0 the answer on any extended plane.
    EXPECT_EQ(doc.GroundHeight(1e30f, -1e30f), 0.0f);
    EXPECT_EQ(doc.GroundHeight(NAN, 5.0f), 0.0f);
}

TEST(GridHelpers, FollowTheirDefinitions) {
    EXPECT_EQ(GetGridDistance(0, 0, 3, 4), 5.0);
    // The weight belongs to the second value: 2 + 0.25 * (4 - 2) = 2.5.
    EXPECT_EQ(BLEND(2.0, 4.0, 0.25), 2.5);
    EXPECT_EQ(GetLarger(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(GetSmaller(1.0f, 2.0f), 1.0f);
    // -0 and 0 compare equal, so the sign bit is what reveals which argument came back.
    EXPECT_TRUE(std::signbit(GetLarger(-0.0f, 0.0f))); // the first argument on a tie
    EXPECT_TRUE(std::signbit(GetSmaller(-0.0f, 0.0f)));
}

} // namespace
} // namespace orvalis::editor

/*
 * Checks the random placing of objects on ground between two height limits. An attempt draws x and
 * then y, each scaled by 500, and looks up the ground there; a position outside the limits, or
 * under water when that test is on, is drawn again until the attempts run out. Scripted draws make
 * the accepted position predictable, so the tests depend on the order and number of draws. In the
 * request the upper limit comes before the lower one.
 */
#include "editor/batch/RandomSpread.h"
#include "editor/document/tests/DocumentEdits.h"

#include <gtest/gtest.h>

#include <deque>

namespace orvalis::editor {
namespace {

// Hands out the given draws in order, then 0.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::deque<float> draws) : draws_(std::move(draws)) {}
    // After the script the position is (0, 0), where the ramp has height 0. A test that expects
    // higher ground therefore ends at the attempt bound or shows x = 0.
    float draw() override {
        if (draws_.empty()) return 0.0f;
        const float d = draws_.front();
        draws_.pop_front();
        return d;
    }
    // Reseeding is ignored so that it cannot disturb the scripted order.
    void reseedWith(float) override {}

  private:
    std::deque<float> draws_;
};

// Height 2·x along x: land rises from 0 at the left edge to 998 at the right.
void Ramp(LandscapeDocument& doc) {
    WriteHeights(doc, [](int x, int) { return 2.0f * static_cast<float>(x); });
}

TEST(RandomSpread, RefusesLimitsThatLeaveNoRoom) {
    LandscapeDocument doc;
    // Limits that are equal are refused like crossed ones, before any object is added.
    for (float lower : {10.0f, 11.0f}) {
        auto placed = SpreadObjects(doc, {3, 10.0f, lower, true, "tree.x"});
        ASSERT_FALSE(placed.ok());
        EXPECT_EQ(placed.error().description, kSpreadLimitMessage);
    }
    EXPECT_EQ(doc.ObjectCount(), 0);
}

TEST(RandomSpread, RetriesUntilTheGroundHeightIsWithinTheLimits) {
    LandscapeDocument doc;
    Ramp(doc);
    // First position x = 400 (height 800) is too high; the second, x = 25.5, lies at 51.
    doc.setRandomSource(std::make_unique<ScriptedRandom>(std::deque<float>{0.8f, 0.1f, 0.051f, 0.2f}));
    auto placed = SpreadObjects(doc, {1, 60.0f, 40.0f, true, "rock.x"});
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(*placed, 1);
    ASSERT_EQ(doc.ObjectCount(), 1);
    const ObjectEntry& entry = doc.Objects()[1];
    // 0.051 * 500 = 25.5 and 0.2 * 500 = 100; the ramp's height there, 51, lies between 40 and 60.
    EXPECT_EQ(entry.x, 25.5f);
    EXPECT_EQ(entry.y, 100.0f);
    EXPECT_FLOAT_EQ(entry.height, 51.0f);
    EXPECT_EQ(entry.meshFile, "rock.x");
    EXPECT_EQ(entry.scale, 1.0f);
    EXPECT_EQ(entry.inUse, kTrue);
}

TEST(RandomSpread, SeaLevelTestAcceptsExactlyTwiceTheWaterLevel) {
    LandscapeDocument doc;
    Ramp(doc);
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 20.0f; }); // water up to height 40
    // x = 10 (height 20, under water) then x = 20 (height 40, the shore itself).
    doc.setRandomSource(std::make_unique<ScriptedRandom>(std::deque<float>{0.02f, 0.5f, 0.04f, 0.5f}));
    // Both positions pass the limits 0 to 250, so only the water can reject the first. The second
    // lies at exactly 40 and shows that the shore counts as land.
    auto placed = SpreadObjects(doc, {1, 250.0f, 0.0f, true, ""});
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(doc.Objects()[1].x, 20.0f);
}

TEST(RandomSpread, WithoutTheSeaLevelTestWaterIsAccepted) {
    LandscapeDocument doc;
    Ramp(doc);
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 20.0f; });
    // The same first draw as in the test above, now taken at once: x = 0.02 * 500 = 10.
    doc.setRandomSource(std::make_unique<ScriptedRandom>(std::deque<float>{0.02f, 0.5f}));
    auto placed = SpreadObjects(doc, {1, 250.0f, 0.0f, false, ""});
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(doc.Objects()[1].x, 10.0f);
}

TEST(RandomSpread, StopsAtTheAttemptBoundWithoutLeavingAnEmptyEntry) {
    LandscapeDocument doc; // flat at 0: nothing reaches the lower limit
    doc.AddObject();
    // Running out of attempts is a success with a smaller count, not an error, and the object
    // added before must remain the only one.
    auto placed = SpreadObjects(doc, {5, 100.0f, 10.0f, false, "tree.x"}, 50);
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(*placed, 0);
    EXPECT_EQ(doc.ObjectCount(), 1);
}

TEST(RandomSpread, AppendsAfterEarlierObjectsAndLeavesThemAlone) {
    LandscapeDocument doc;
    doc.setRandomSource(std::make_unique<EditorRandom>(7));
    ASSERT_TRUE(SpreadObjects(doc, {4, 10.0f, 0.0f, false, "a.x"}).ok());
    // A copy by value, slot 0 included, so that its indices match the document's and the second
    // spread cannot alter it.
    const std::vector<ObjectEntry> first(doc.Objects().begin(), doc.Objects().end());
    ASSERT_TRUE(SpreadObjects(doc, {3, 10.0f, 0.0f, false, "b.x"}).ok());
    ASSERT_EQ(doc.ObjectCount(), 7);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(doc.Objects()[i].x, first[i].x);
        EXPECT_EQ(doc.Objects()[i].meshFile, "a.x");
    }
    for (int i = 5; i <= 7; ++i) {
        EXPECT_EQ(doc.Objects()[i].meshFile, "b.x");
        EXPECT_GE(doc.Objects()[i].x, 0.0f);
        EXPECT_LE(doc.Objects()[i].x, 500.0f);
        // A multiple of a quarter becomes whole when multiplied by 4: 25.5 gives 102, while 25.6
        // would give 102.4.
        EXPECT_EQ(doc.Objects()[i].x * 4.0f, std::floor(doc.Objects()[i].x * 4.0f)); // quarter metres
    }
}

} // namespace
} // namespace orvalis::editor

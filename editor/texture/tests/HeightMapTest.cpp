#include <gtest/gtest.h>

#include "editor/document/tests/DocumentEdits.h"
#include "editor/texture/TextureGenerator.h"
#include "editor/texture/tests/TestSupport.h"

namespace orvalis::editor {
namespace {

// One detail height map of a landscape with a few shaped squares, shared by the tests.
class HeightMapTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        doc_ = new LandscapeDocument;
        auto set = [](int x, int y, float h) { WriteHeight(*doc_, x, y, h); };
        // A level square at (10, 10).
        for (int x = 10; x <= 11; ++x)
            for (int y = 10; y <= 11; ++y) set(x, y, 42.0f);
        // A sloped square at (20, 20).
        set(20, 20, 10), set(21, 20, 20), set(20, 21, 30), set(21, 21, 40);
        // A sloped square at (30, 30) whose diagonal blend rounds differently in 32 bits.
        set(30, 30, 2), set(31, 30, 7.3f), set(30, 31, 1.1f), set(31, 31, 9);
        // Along the last grid column.
        set(499, 100, 7.0f), set(498, 100, 3.0f);
        generator_ = new TextureGenerator;
        host_ = new test::RecordingHost;
        generator_->GenerateHeightMap(*doc_, *host_); // always true; the samples are checked
    }
    static void TearDownTestSuite() {
        delete generator_;
        delete doc_;
        delete host_;
    }
    static float sample(int i, int j) { return generator_->detailHeight(i, j); }

    static LandscapeDocument* doc_;
    static TextureGenerator* generator_;
    static test::RecordingHost* host_;
};

LandscapeDocument* HeightMapTest::doc_ = nullptr;
TextureGenerator* HeightMapTest::generator_ = nullptr;
test::RecordingHost* HeightMapTest::host_ = nullptr;

TEST_F(HeightMapTest, SquareWithFourEqualCornersIsLevelAtAllItsSamples) {
    for (int i = 80; i < 88; ++i)
        for (int j = 80; j < 88; ++j) EXPECT_EQ(sample(i, j), 42.0f) << i << ", " << j;
}

struct SampleCase {
    int i, j;
    float expected;
};

TEST_F(HeightMapTest, SlopedSquareFollowsItsTwoTriangles) {
    const SampleCase cases[] = {
        {160, 160, 10.0f}, // corner
        {164, 164, 25.0f}, // on the diagonal
        {166, 166, 32.5f}, // upper triangle
        {164, 160, 15.0f}, // lower triangle, along the first edge
        {168, 168, 40.0f}, // next square's corner
        {246, 242, 5.75f}, // on the diagonal, 0.25·1.1 + 0.75·7.3 blended in 64 bits (5.7500005 in 32)
    };
    for (const auto& c : cases) EXPECT_EQ(sample(c.i, c.j), c.expected) << c.i << ", " << c.j;
}

TEST_F(HeightMapTest, LastGridColumnRepeatsAcrossItsEightSamples) {
    for (int i = 3992; i < 4000; ++i) EXPECT_EQ(sample(i, 800), 7.0f) << i;
    EXPECT_FLOAT_EQ(sample(3988, 800), 5.0f); // halfway from column 498 to 499
}

TEST_F(HeightMapTest, SamplesBeyondTheTextureStayZero) {
    EXPECT_EQ(sample(4000, 800), 0.0f);
    EXPECT_EQ(sample(800, 4000), 0.0f);
}

TEST_F(HeightMapTest, ProgressRisesPerColumnWithRoundedPercentages) {
    ASSERT_EQ(host_->widths.size(), 4000u);
    ASSERT_EQ(host_->captions.size(), 4000u);
    EXPECT_EQ(host_->eventRounds, 4000);
    for (size_t i = 0; i < host_->widths.size(); ++i) EXPECT_FLOAT_EQ(host_->widths[i], float(i) / 20.0f);
    EXPECT_EQ(host_->captions[0], "Generating Height Map... 0%");
    EXPECT_EQ(host_->captions[20], "Generating Height Map... 0%");  // 0.5
    EXPECT_EQ(host_->captions[60], "Generating Height Map... 2%");  // 1.5
    EXPECT_EQ(host_->captions[100], "Generating Height Map... 2%"); // 2.5
    EXPECT_EQ(host_->captions[3999], "Generating Height Map... 100%");
}

} // namespace
} // namespace orvalis::editor

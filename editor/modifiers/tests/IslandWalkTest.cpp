// Both island walkers against a plain step-by-step walk written here from the rules: one draw at
// a time, one cell at a time, in double precision, stored as float.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/tests/ModifierTestSupport.h"
#include "shared/testing/ParamNames.h"

namespace orvalis::editor {
namespace {

using testing::FillRugged;
using testing::Heights;
using testing::RecordingHost;

constexpr int kSide = kGrid;

// Draws from a seeded engine of its own, but gives `startX` and `startY` as the first two draws,
// so a walk can be made to begin next to the border.
class StartThenSeeded final : public RandomSource {
  public:
    StartThenSeeded(float startX, float startY, uint32_t seed) : start_{startX, startY}, engine_(seed) {}
    float draw() override {
        if (given_ < 2) return start_[given_++];
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_);
    }
    void reseedWith(float) override {}

  private:
    float start_[2];
    int given_ = 0;
    std::mt19937 engine_;
};

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

void AddTo(std::vector<float>& h, int x, int y, double amount) {
    float& cell = h[size_t(x) + size_t(kSide) * size_t(y)];
    cell = static_cast<float>(double(cell) + amount);
}

// Island Generation, step by step.
void ReferenceWalk(std::vector<float>& h, RandomSource& random, int iterations, float moveChance, float deposit) {
    int x = Round(double(random.draw()) * 499.0);
    int y = Round(double(random.draw()) * 499.0);
    const long steps = long(iterations) * 1000;
    for (long step = 0; step <= steps; ++step) {
        const int dir = Round(double(random.draw()) * 8.0);
        const int chance = Round(double(random.draw()) * 100.0);
        if (double(moveChance) / 10.0 > chance) {
            if (dir == 1) y = y - 1;
            if (dir == 2) y = y + 1;
            if (dir == 3) x = x - 1;
            if (dir == 4) x = x + 1;
        }
        x = std::min(std::max(x, 1), 498);
        y = std::min(std::max(y, 1), 498);
        const double half = double(deposit) / 2.0;
        AddTo(h, x - 1, y, half);
        AddTo(h, x + 1, y, half);
        AddTo(h, x, y - 1, half);
        AddTo(h, x, y + 1, half);
        AddTo(h, x, y, double(deposit));
    }
}

// Island Generation Smooth, step by step, with the cone worked out from its definition.
void ReferenceSmoothWalk(std::vector<float>& h, RandomSource& random, int iterations, int span, float coneHeight) {
    int y = Round(double(random.draw()) * 499.0);
    int x = Round(double(random.draw()) * 499.0);
    const int stride = Round(span / 4.0);
    const int half = Round(span / 2.0);
    for (int i = 1; i <= iterations; ++i) {
        const int dir = Round(double(random.draw()) * 250.0);
        if (dir >= 50 && dir < 100) y = y - stride;
        if (dir >= 100 && dir < 150) y = y + stride;
        if (dir >= 150 && dir < 200) x = x - stride;
        if (dir >= 200) x = x + stride;
        x = std::min(std::max(x, 0), 499);
        y = std::min(std::max(y, 0), 499);
        const int lowX = std::max(x - half, 0), lowY = std::max(y - half, 0);
        const int highX = std::min(x + half, 499), highY = std::min(y + half, 499);
        const double radius = double(x - lowX); // distance from the centre to the low x edge
        if (radius == 0.0) continue;
        for (int cx = lowX; cx <= highX; ++cx)
            for (int cy = lowY; cy <= highY; ++cy) {
                const double d = std::sqrt(double((cx - x) * (cx - x) + (cy - y) * (cy - y)));
                const double v = (radius - d) / radius * double(coneHeight);
                if (v > 0.0) AddTo(h, cx, cy, v);
            }
    }
}

// The first cell where the two grids differ, for the failure message.
std::string FirstDifference(const std::vector<float>& actual, const std::vector<float>& expected) {
    for (size_t i = 0; i < expected.size(); ++i)
        if (actual[i] != expected[i])
            return "cell (" + std::to_string(i % kSide) + ", " + std::to_string(i / kSide) +
                   "): " + std::to_string(actual[i]) + " instead of " + std::to_string(expected[i]);
    return "none";
}

// Either the editor's own generator (seeded) or one that starts the walk at a chosen place.
std::unique_ptr<RandomSource> MakeSource(bool ownGenerator, float startX, float startY, uint32_t seed) {
    if (ownGenerator) return std::make_unique<EditorRandom>(seed);
    return std::make_unique<StartThenSeeded>(startX, startY, seed);
}

struct WalkCase {
    const char* name;
    bool ownGenerator;
    float startX, startY; // first two draws when not the editor's generator
    uint32_t seed;
    int iterations;
    float moveChance;
    float deposit;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class IslandWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(IslandWalk, MatchesTheStepByStepWalkCellByCell) {
    const WalkCase& c = GetParam();
    LandscapeDocument doc;
    FillRugged(doc);
    std::vector<float> expected = Heights(doc);
    auto reference = MakeSource(c.ownGenerator, c.startX, c.startY, c.seed);
    ReferenceWalk(expected, *reference, c.iterations, c.moveChance, c.deposit);

    doc.setRandomSource(MakeSource(c.ownGenerator, c.startX, c.startY, c.seed));
    RecordingHost host;
    IslandGeneration(doc, c.iterations, c.moveChance, c.deposit, host);
    const std::vector<float> actual = Heights(doc);
    EXPECT_TRUE(actual == expected) << "first difference at " << FirstDifference(actual, expected);
    // Both walks took the same number of draws: the next ones agree.
    EXPECT_EQ(doc.random().draw(), reference->draw());
}

// Iteration counts give 1, 1001, 2001 and 5001 steps, so the walk crosses the ends of the blocks
// of 1024 moves worked out ahead; move chances that are multiples of 10 make the chance draw hit
// the threshold exactly.
INSTANTIATE_TEST_SUITE_P(Walks, IslandWalk,
                         ::testing::Values(WalkCase{"SingleStep", true, 0, 0, 11, 0, 500.0f, 1.0f},
                                           WalkCase{"FreeWalker", true, 0, 0, 12, 1, 1000.0f, 0.05f},
                                           WalkCase{"HalfChance", true, 0, 0, 13, 2, 500.0f, 0.15f},
                                           WalkCase{"RarelyMoves", true, 0, 0, 14, 2, 10.0f, 5.0f},
                                           WalkCase{"OddChance", true, 0, 0, 15, 5, 777.0f, 0.35f},
                                           WalkCase{"FromTheLowCorner", false, 0.0f, 0.0f, 16, 5, 1000.0f, 1.0f},
                                           WalkCase{"FromTheHighCorner", false, 0.9999f, 0.9999f, 17, 5, 1000.0f, 0.1f},
                                           WalkCase{"TinyDeposit", false, 0.5f, 0.5f, 18, 1, 600.0f,
                                                    std::numeric_limits<float>::denorm_min()}),
                         orvalis::testing::ByNameMember());

struct SmoothWalkCase {
    const char* name;
    bool ownGenerator;
    float startY, startX; // first two draws when not the editor's generator (y is drawn first)
    uint32_t seed;
    int iterations;
    int span;
    float coneHeight;
};

void PrintTo(const SmoothWalkCase& c, std::ostream* os) { *os << c.name; }

class IslandSmoothWalk : public ::testing::TestWithParam<SmoothWalkCase> {};

TEST_P(IslandSmoothWalk, MatchesTheStepByStepWalkCellByCell) {
    const SmoothWalkCase& c = GetParam();
    LandscapeDocument doc;
    FillRugged(doc);
    std::vector<float> expected = Heights(doc);
    auto reference = MakeSource(c.ownGenerator, c.startY, c.startX, c.seed);
    ReferenceSmoothWalk(expected, *reference, c.iterations, c.span, c.coneHeight);

    doc.setRandomSource(MakeSource(c.ownGenerator, c.startY, c.startX, c.seed));
    RecordingHost host;
    IslandGenerationSmooth(doc, c.iterations, c.span, c.coneHeight, host);
    const std::vector<float> actual = Heights(doc);
    EXPECT_TRUE(actual == expected) << "first difference at " << FirstDifference(actual, expected);
    EXPECT_EQ(doc.random().draw(), reference->draw());
}

INSTANTIATE_TEST_SUITE_P(
    Walks, IslandSmoothWalk,
    ::testing::Values(SmoothWalkCase{"WideCones", true, 0, 0, 21, 300, 50, 2.5f},
                      SmoothWalkCase{"MiddleCones", true, 0, 0, 22, 400, 20, 10.0f},
                      SmoothWalkCase{"OddSpan", true, 0, 0, 23, 400, 7, 0.25f},
                      SmoothWalkCase{"AlongTheLowEdges", false, 0.0f, 0.0f, 24, 400, 30, 1.0f},
                      SmoothWalkCase{"AlongTheHighEdges", false, 0.9999f, 0.9999f, 25, 400, 30, 1.0f},
                      SmoothWalkCase{"AtAThirdAndTwoThirds", false, 0.33f, 0.66f, 26, 300, 50, 4.0f}),
    orvalis::testing::ByNameMember());

} // namespace
} // namespace orvalis::editor

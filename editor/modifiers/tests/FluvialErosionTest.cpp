// Rivers measured as geomorphologists measure a drainage network: where the water runs along
// steepest descent on the heights as stored, how large the basins grow, how deep the undrained
// hollows are, and Hack's law for the main streams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "editor/modifiers/Erosion.h"
#include "editor/modifiers/tests/ErosionFields.h"

namespace orvalis::editor {
namespace {

using testing::FieldKind;
using testing::kTestWaterLevel;
using testing::MakeField;
using testing::SurveyDrainage;

// preset must name an existing preset, because Eroded dereferences the result of the lookup at
// once.
struct RiverCase {
    const char* name;
    FieldKind field;
    const char* preset;
};

void PrintTo(const RiverCase& c, std::ostream* os) { *os << c.name; }

class RiverNetwork : public ::testing::TestWithParam<RiverCase> {};

// Builds the field afresh and erodes it in place, so calls with equal arguments start from equal
// heights. The water level is the one the surveys use; with another, land and sea would be divided
// differently in the erosion and in the measurement.
std::vector<float> Eroded(FieldKind field, const char* preset, unsigned threads = 0) {
    std::vector<float> heights = MakeField(field);
    NullEditorHost host;
    ErosionParameters p = FindErosionPreset(preset)->parameters;
    ErodeHeights(heights, p, host, threads, kTestWaterLevel);
    return heights;
}

TEST_P(RiverNetwork, DrainsTheLandToTheSea) {
    const std::vector<float> before = MakeField(GetParam().field);
    // The survey of the untouched field guards the test itself: if more than half of the land
    // drained already, a good result afterwards would prove little. With 100000 land cells, fewer
    // than 50000 may drain before.
    const testing::DrainageSurvey start = SurveyDrainage(before, kTestWaterLevel);
    const std::vector<float> after = Eroded(GetParam().field, GetParam().preset);
    const testing::DrainageSurvey end = SurveyDrainage(after, kTestWaterLevel);
    const double hack = testing::HackExponent(after, kTestWaterLevel);
    // With no land at all, the 90 percent check below would pass as 0 >= 0.
    ASSERT_GT(end.landCells, 0);
    EXPECT_LT(double(start.drainedCells), 0.5 * double(start.landCells)) << "the field drains well already";
    EXPECT_GE(double(end.drainedCells), 0.9 * double(end.landCells));
    EXPECT_GE(end.largestBasin, 5000);
    EXPECT_LE(end.deepestHollow, 0.5);
    // Hack's law takes the length of the main stream as a power of the basin area. The band lies
    // around the exponent of roughly 0.6 known from natural rivers.
    EXPECT_GE(hack, 0.45);
    EXPECT_LE(hack, 0.7);
}

INSTANTIATE_TEST_SUITE_P(Fields, RiverNetwork,
                         ::testing::Values(RiverCase{"DomesAndNoiseRivers", FieldKind::DomesAndNoise, "rivers"},
                                           RiverCase{"OneBigIslandRivers", FieldKind::OneBigIsland, "rivers"},
                                           RiverCase{"RuggedHillsRivers", FieldKind::RuggedHills, "rivers"},
                                           RiverCase{"DomesAndNoiseAlpine", FieldKind::DomesAndNoise, "alpine"}),
                         [](const auto& info) { return std::string(info.param.name); });

class RiverThreads : public ::testing::TestWithParam<unsigned> {};

TEST_P(RiverThreads, GiveTheSameHeightsBitForBit) {
    // A static local is worked out once per process, so the cases that run together share one
    // single-threaded result. The case with 1 thread then checks that a repeated run gives the
    // same heights.
    static const std::vector<float> alone = Eroded(FieldKind::DomesAndNoise, "alpine", 1);
    const std::vector<float> heights = Eroded(FieldKind::DomesAndNoise, "alpine", GetParam());
    // Comparing bytes is stricter than comparing floats: +0 and -0 count as different.
    EXPECT_TRUE(std::memcmp(heights.data(), alone.data(), heights.size() * sizeof(float)) == 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, RiverThreads,
                         ::testing::Values(1u, 3u, 0u, std::max(1u, std::thread::hardware_concurrency()) + 2),
                         [](const auto& info) {
                             // A count of 0 gets a name in words, while 3 becomes Threads3.
                             return info.param == 0 ? std::string("EveryCore") : "Threads" + std::to_string(info.param);
                         });

} // namespace
} // namespace orvalis::editor

// The frame's culling and water animation against plain per-cell and per-vertex versions written
// here: the visited cells and tiles, the animated vertices (bit for bit) and the phase must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "shared/Numeric.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/Camera.h"
#include "viewer/world/FrameCulling.h"
#include "viewer/world/WaterAnimation.h"
#include "viewer/world/WaterData.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

// --- Plain versions ------------------------------------------------------------------------------

bool PlainInside(const ScreenClassifier& classifier, Vector3 p) {
    // Every corner is classified on its own, even one shared with a neighbour, so nothing computed
    // for another cell can influence the answer.
    return classifier.ClassifyScreenPoint(p) == kScreenInside;
}

// A cell counts as visible as soon as one corner is inside. One that covers the screen with all
// its corners outside is therefore not visited.
bool PlainCellVisible(const ScreenClassifier& classifier, const TerrainCell& cell) {
    bool any = false;
    for (const TerrainVertex& v : cell.vertices) any = any || PlainInside(classifier, {v.x, v.y, v.z});
    return any;
}

// Reads the current vertex heights, so the answer can change once the tile has been animated.
bool PlainTileVisible(const ScreenClassifier& classifier, const WaterTile& tile) {
    bool any = false;
    for (const WaterVertex& v : tile.vertices) any = any || PlainInside(classifier, v.position);
    return any;
}

// Grid points are 2 units apart. Under the default rounding mode halves go to the even neighbour:
// 3 / 2 = 1.5 gives record 2, and 5 / 2 = 2.5 gives 2 as well. Coordinates off the grid take the
// nearest edge record.
int PlainRecordIndex(float coordinate) {
    return std::clamp(static_cast<int32_t>(std::nearbyint(coordinate / 2.0)), 0, kWaterGridSize - 1);
}

void PlainAnimate(WaterTile& tile, const std::vector<WaterFrame>& frames, WaterPhase& phase, int32_t period,
                  int32_t now) {
    // The subtraction is done unsigned so that a tick counter passing from the largest positive
    // value to the smallest negative one still gives the true distance; signed overflow would be
    // undefined.
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(phase.WaterPhaseStart));
    // The weight runs from 0 (low record) to 1 (high record) and is not clamped. With period 910,
    // an elapsed time of 455 gives 0.5 and 911 gives slightly more than 1. A zero period gives 0
    // instead of a division by zero.
    float t = period != 0 ? static_cast<float>(static_cast<double>(elapsed) / period) : 0.0f;
    // In the other half of the cycle the same weight runs backwards, from the high record to the
    // low one.
    if (phase.WaterRising) t = 1.0f - t;
    // A record list of any other size leaves the vertices alone, but the phase below still
    // advances.
    if (frames.size() == size_t(kWaterGridSize) * kWaterGridSize) {
        for (WaterVertex& v : tile.vertices) {
            // Records are stored row by row, with x varying fastest.
            const size_t index =
                static_cast<size_t>(PlainRecordIndex(v.position.x) + kWaterGridSize * PlainRecordIndex(v.position.z));
            const WaterFrame& f = frames[index];
            // The height is blended in double and rounded once, while the normal is blended in
            // float. The results are compared bit for bit, so a change of precision or of the
            // order of operations here can break the agreement. The normal is not brought back to
            // unit length.
            v.position.y = static_cast<float>((1.0 - t) * double(f.lowHeight) + double(t) * f.highHeight);
            v.normal = {f.lowNormal.x + t * (f.highNormal.x - f.lowNormal.x),
                        f.lowNormal.y + t * (f.highNormal.y - f.lowNormal.y),
                        f.lowNormal.z + t * (f.highNormal.z - f.lowNormal.z)};
        }
    }
    // The phase is shared by all tiles and switches only after the current tile has been written.
    // At tick 910 the first tile gets weight 1; the next sees elapsed 0 in the reversed half and
    // gets 1 − 0 = 1, so the two still match.
    if (elapsed >= period) {
        phase.WaterPhaseStart = now;
        phase.WaterRising = !phase.WaterRising;
    }
}

bool SameBits(const WaterTile& a, const WaterTile& b) {
    // Comparing bytes lets NaN coordinates equal themselves and tells −0 from 0, neither of which
    // a float comparison would do.
    return std::memcmp(a.vertices.data(), b.vertices.data(), sizeof a.vertices) == 0;
}

// --- Shared world ----------------------------------------------------------------------------------

struct SharedWorld {
    ::orvalis::viewer::testing::TempFolder folder;
    // Holds the terrain cells and water tiles that are visited and animated; the records for
    // animating them come from the separate state below.
    WorldData world;
    LoadedWorld state; // the water shapes
    clsMaths maths;
    SharedWorld() {
        // The stored heights swing between 0 and 255 in long waves, which gives the culling uneven
        // ground to work on.
        world = ::orvalis::viewer::testing::MakeBuiltWorld(
            [](int x, int y) { return static_cast<float>(127.5 + 127.5 * std::sin(x * 0.05) * std::cos(y * 0.04)); },
            8.0f, folder.path());
        // Tiles that were animated differently before: their corners no longer share heights.
        for (size_t k = 0; k < world.WaterTiles.size(); k += 7) world.WaterTiles[k].vertices[k % 4].position.y += 3.0f;
        maths.GenerateUnitCircle();
        SilentLoadingScreen screen;
        clsDebug debug(folder.path());
        // The level and the roughness are set before GenerateWaterData is called, since it
        // receives them through the state.
        state.WaterLevel = 8.0f;
        state.Settings.WaterRoughness = 1.0f;
        GenerateWaterData(state, screen, debug);
        // The length of half a cycle: the phase reverses after this many ticks.
        world.WaterPeriod = 910;
    }
};

SharedWorld& Shared() {
    // Built on first use and kept until the program ends. Tests must work on copies of the tiles
    // or put them back, or a later test would start from altered water.
    static SharedWorld shared;
    return shared;
}

// --- Culling and animation over whole frames -------------------------------------------------------

struct CameraCase {
    // Serves as the test's name, so it must be unique and made of letters, digits and underscores.
    // The test also searches it for Out and Centre to decide what must be visible.
    std::string name;
    float targetX, targetZ, heading;
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes.
void PrintTo(const CameraCase& c, std::ostream* out) { *out << c.name; }

class FrameAgreementTest : public ::testing::TestWithParam<CameraCase> {};

TEST_P(FrameAgreementTest, VisitsAndAnimatesLikeThePlainFrame) {
    SharedWorld& s = Shared();
    WorldData& world = s.world;
    // The plain run below changes the tiles in place, so both later runs need this copy to start
    // from the same water.
    const std::vector<WaterTile> original = world.WaterTiles;
    CameraPose camera;
    camera.CamTarget = {GetParam().targetX, 12, GetParam().targetZ};
    camera.CamAng = GetParam().heading;
    ReplaceCamera(camera, s.maths);
    const glm::mat4 view = UpdateCamera(camera, world);
    const ScreenClassifier classifier(MakeProjectionMatrix(100), view, glm::mat4(1.0f), Viewport{0, 0, 640, 480, 0, 1});
    const CullingRanges ranges = ComputeCullingRanges(ComputeCullingCone(camera.CamPos, camera.CamAng, 100, s.maths));

    // Addresses identify the cells, and comparing the lists checks the order of the visits as well
    // as the selection.
    std::vector<const void*> cells, plainCells;
    ForEachVisibleTerrainCell(classifier, world, ranges, [&](const TerrainCell& cell) { cells.push_back(&cell); });
    for (int x = ranges.minX; x <= ranges.maxX; ++x)
        for (int z = ranges.minZ; z <= ranges.maxZ; ++z)
            if (PlainCellVisible(classifier, world.Cell(x, z))) plainCells.push_back(&world.Cell(x, z));
    EXPECT_EQ(cells, plainCells);

    // Ticks cross the half-period (910) twice, once exactly on it.
    const int32_t ticks[] = {0, 455, 909, 910, 1500, 1821, 2500, 2731, 2747};
    std::vector<std::vector<const void*>> plainTiles;
    std::vector<WaterPhase> plainPhases;
    WaterPhase plainPhase;
    // If tiles are visible throughout and the phase starts at 0, it switches at 910, at 1821 (911
    // later) and at 2731 (910 later). The last tick, 2747, then falls 16 into a new half.
    for (const int32_t tick : ticks) {
        std::vector<const void*> visited;
        // Testing and animating are interleaved across the ticks because the visibility test reads
        // heights that earlier ticks wrote.
        for (int x = ranges.wMinX; x <= ranges.wMaxX; ++x)
            for (int z = ranges.wMinZ; z <= ranges.wMaxZ; ++z)
                if (PlainTileVisible(classifier, world.Tile(x, z))) {
                    visited.push_back(&world.Tile(x, z));
                    PlainAnimate(world.Tile(x, z), s.state.WaterFrames, plainPhase, world.WaterPeriod, tick);
                }
        plainTiles.push_back(visited);
        plainPhases.push_back(plainPhase);
    }
    // Visits and phases are compared at every tick, the vertices only in this final state.
    const std::vector<WaterTile> plainResult = world.WaterTiles;

    // Tile by tile while visiting, and as the frame does it: the visible tiles first, then all
    // of them animated in one call.
    size_t anyVisible = 0;
    for (const bool afterVisiting : {false, true}) {
        // The size is unchanged, so the copy reuses the vector's storage and the tile addresses
        // recorded in the plain run stay comparable.
        world.WaterTiles = original;
        WaterPhase phase;
        size_t frame = 0;
        for (const int32_t tick : ticks) {
            std::vector<WaterTile*> visited;
            ForEachVisibleWaterTile(classifier, world, ranges, [&](WaterTile& tile) {
                visited.push_back(&tile);
                if (!afterVisiting) AnimateWaterTile(tile, s.state.WaterFrames, phase, world.WaterPeriod, tick);
            });
            // The tick list runs parallel to the tile list; here each tile gets the same tick.
            if (afterVisiting)
                WaterAnimator(s.state.WaterFrames, phase, world.WaterPeriod)
                    .Animate(visited, std::vector<int32_t>(visited.size(), tick));
            EXPECT_EQ(std::vector<const void*>(visited.begin(), visited.end()), plainTiles[frame]) << "tick " << tick;
            EXPECT_EQ(phase.WaterPhaseStart, plainPhases[frame].WaterPhaseStart) << "tick " << tick;
            EXPECT_EQ(phase.WaterRising, plainPhases[frame].WaterRising) << "tick " << tick;
            // Adds up over both ways of animating and all ticks, so one tile in view throughout
            // counts 18 times.
            anyVisible += visited.size();
            ++frame;
        }
        size_t differing = 0;
        // Covers the whole world, so a write to a tile that was never visited shows up too.
        for (size_t k = 0; k < world.WaterTiles.size(); ++k)
            differing += !SameBits(world.WaterTiles[k], plainResult[k]);
        EXPECT_EQ(differing, 0u) << (afterVisiting ? "after visiting" : "while visiting");
    }
    // Puts the shared water back for the tests that follow. The checks above do not end the test
    // when they fail, so this line is still reached.
    world.WaterTiles = original;
    // The cases must exercise something: inward-looking cameras see cells, central ones water too.
    if (GetParam().name.find("Out") == std::string::npos) {
        EXPECT_GT(cells.size(), 50u);
    }
    if (GetParam().name.find("Centre") == 0) {
        EXPECT_GT(anyVisible, 100u);
    }
}

std::vector<CameraCase> Cameras() {
    // Heading 0 looks along +x and 90 along +z. West and east are low and high x, south and north
    // low and high z.
    std::vector<CameraCase> cases;
    for (const float heading : {0.0f, 45.0f, 90.0f, 180.0f, 270.0f, 359.0f})
        cases.push_back({"Centre_" + std::to_string(int(heading)), 250, 250, heading});
    // Near each edge looking along it, inward and outward.
    cases.push_back({"WestEdge_90", 3, 250, 90});
    cases.push_back({"WestEdge_In_0", 3, 250, 0});
    cases.push_back({"WestEdge_Out_180", 3, 250, 180});
    cases.push_back({"EastEdge_270", 496, 250, 270});
    cases.push_back({"EastEdge_In_180", 496, 250, 180});
    cases.push_back({"EastEdge_Out_0", 496, 250, 0});
    cases.push_back({"SouthEdge_0", 250, 3, 0});
    cases.push_back({"SouthEdge_In_90", 250, 3, 90});
    cases.push_back({"SouthEdge_Out_270", 250, 3, 270});
    cases.push_back({"NorthEdge_In_270", 250, 496, 270});
    cases.push_back({"NorthEdge_Out_90", 250, 496, 90});
    // Corners, looking inward and outward.
    cases.push_back({"Corner00_In_45", 2, 2, 45});
    // The two digits tell whether x and z are at their high end: Corner10 is high x and low z. A
    // heading of 225 from the low corner points out of the world on both axes.
    cases.push_back({"Corner00_Out_225", 2, 2, 225});
    cases.push_back({"Corner10_In_135", 497, 2, 135});
    cases.push_back({"Corner10_Out_315", 497, 2, 315});
    cases.push_back({"Corner01_In_315", 2, 497, 315});
    cases.push_back({"Corner11_In_225", 497, 497, 225});
    cases.push_back({"Corner11_Out_45", 497, 497, 45});
    cases.push_back({"Corner11_359", 497, 497, 359});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cameras, FrameAgreementTest, ::testing::ValuesIn(Cameras()),
                         [](const ::testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

// --- Animation of every tile -------------------------------------------------------------------------

std::vector<WaterTile*> PointersTo(std::vector<WaterTile>& tiles) {
    // The pointers hold only while the vector is not resized.
    std::vector<WaterTile*> pointers;
    for (WaterTile& tile : tiles) pointers.push_back(&tile);
    return pointers;
}

// Tile by tile and all tiles in one call of the animator, each against the plain version.
void ExpectAnimationAgrees(std::vector<WaterTile> tiles, const std::vector<WaterFrame>& frames, int32_t period,
                           const std::vector<int32_t>& ticks, WaterPhase start) {
    // The parameter is already a copy; with these two there are three equal sets, one for each way
    // of animating, and the caller's tiles stay as they were.
    std::vector<WaterTile> plain = tiles, batched = tiles;
    const std::vector<WaterTile*> batchedTiles = PointersTo(batched);
    // Each set needs a phase of its own, because animating a tile can switch it.
    WaterPhase phase = start, plainPhase = start, batchedPhase = start;
    for (const int32_t tick : ticks) {
        size_t differing = 0;
        for (size_t k = 0; k < tiles.size(); ++k) {
            AnimateWaterTile(tiles[k], frames, phase, period, tick);
            PlainAnimate(plain[k], frames, plainPhase, period, tick);
            // Every difference is counted, but only the first three are reported in detail. The
            // phase is checked after each tile, so a wrong switch is caught at the tile that
            // caused it.
            if (!SameBits(tiles[k], plain[k]) && differing++ < 3)
                ADD_FAILURE() << "tile " << k << " tick " << tick << " period " << period;
            ASSERT_EQ(phase.WaterPhaseStart, plainPhase.WaterPhaseStart) << "tile " << k << " tick " << tick;
            ASSERT_EQ(phase.WaterRising, plainPhase.WaterRising) << "tile " << k << " tick " << tick;
        }
        ASSERT_EQ(differing, 0u) << "tick " << tick;
        // The count is 0 again here, because the assertion above would have left the function
        // otherwise.
        WaterAnimator(frames, batchedPhase, period).Animate(batchedTiles, std::vector<int32_t>(tiles.size(), tick));
        for (size_t k = 0; k < tiles.size(); ++k)
            if (!SameBits(batched[k], plain[k]) && differing++ < 3)
                ADD_FAILURE() << "all at once: tile " << k << " tick " << tick << " period " << period;
        ASSERT_EQ(differing, 0u) << "all at once, tick " << tick;
        ASSERT_EQ(batchedPhase.WaterPhaseStart, plainPhase.WaterPhaseStart) << "all at once, tick " << tick;
        ASSERT_EQ(batchedPhase.WaterRising, plainPhase.WaterRising) << "all at once, tick " << tick;
    }
}

TEST(WaterAnimationAgreementTest, EveryTileAtSeveralTicks) {
    SharedWorld& s = Shared();
    // From start 0 the phase switches at 910 and again at 1820, exactly 910 later; 909 and 911 lie
    // on either side of the first switch.
    ExpectAnimationAgrees(s.world.WaterTiles, s.state.WaterFrames, 910, {0, 1, 300, 909, 910, 911, 1500, 1820, 2000},
                          WaterPhase{0, false});
    // A tick before the start is included: −5 gives a weight of −0.005, which the reversed half
    // turns into 1.005.
    ExpectAnimationAgrees(s.world.WaterTiles, s.state.WaterFrames, 1000, {-5, 400, 1000, 1999}, WaterPhase{0, true});
}

TEST(WaterAnimationAgreementTest, UnusualPeriodsTicksAndRecords) {
    SharedWorld& s = Shared();
    std::vector<WaterTile> some(s.world.WaterTiles.begin(), s.world.WaterTiles.begin() + 600);
    const int32_t big = std::numeric_limits<int32_t>::max();
    // With period 0 and elapsed 0 the limit is met at every tile, so the tiles alternate between
    // the low and the high record.
    ExpectAnimationAgrees(some, s.state.WaterFrames, 0, {0, 10, 20}, WaterPhase{0, false});
    // With a negative period, too, elapsed 0 meets the limit and every tile switches the phase. At
    // tick 10 the first tile has weight 10 / −50 = −0.2.
    ExpectAnimationAgrees(some, s.state.WaterFrames, -50, {0, 10, 20}, WaterPhase{0, false});
    // The counter wraps between the second and third tick. From big − 5 to −big is 7 ticks,
    // exactly the period, so the phase switches there, and again 9 ticks later.
    ExpectAnimationAgrees(some, s.state.WaterFrames, 7, {big - 3, big, -big, -big + 9}, WaterPhase{big - 5, false});
    ExpectAnimationAgrees(some, s.state.WaterFrames, big, {1, big / 2, big}, WaterPhase{0, true});
    ExpectAnimationAgrees(some, {}, 910, {0, 500, 1000}, WaterPhase{0, false}); // no records: phase only
}

// One call with a tick of its own for each tile, rising through several half-periods, so that the
// phase switches part-way through the list, more than once and on tiles at any place in it.
TEST(WaterAnimationAgreementTest, AllAtOnceWithATickPerTile) {
    SharedWorld& s = Shared();
    struct Case {
        int32_t period, step;
        WaterPhase start;
        bool records;
    };
    // Period 97 with start 5 first switches at tick 102, which is tile 102. Period 1 switches once
    // for every three tiles, and the periods 0 and −20 at every tile. The last case has no records
    // and moves only the phase.
    for (const Case c : {Case{910, 1, {0, false}, true}, Case{97, 3, {5, true}, true}, Case{1, 1, {0, false}, true},
                         Case{0, 2, {0, false}, true}, Case{-20, 7, {3, true}, true}, Case{50, 1, {0, false}, false}}) {
        std::vector<WaterTile> plain = s.world.WaterTiles, batched = s.world.WaterTiles;
        std::vector<int32_t> ticks;
        // Three neighbouring tiles share a tick, so a switch can fall between tiles with equal
        // ticks.
        for (size_t k = 0; k < batched.size(); ++k) ticks.push_back(static_cast<int32_t>(k / 3) * c.step);
        const std::vector<WaterFrame> none;
        const std::vector<WaterFrame>& frames = c.records ? s.state.WaterFrames : none;
        WaterPhase plainPhase = c.start, phase = c.start;
        // The plain version must take the tiles in list order, since each inherits the phase left
        // by the one before.
        for (size_t k = 0; k < plain.size(); ++k) PlainAnimate(plain[k], frames, plainPhase, c.period, ticks[k]);
        WaterAnimator(frames, phase, c.period).Animate(PointersTo(batched), ticks);
        size_t differing = 0;
        for (size_t k = 0; k < plain.size(); ++k) differing += !SameBits(batched[k], plain[k]);
        EXPECT_EQ(differing, 0u) << "period " << c.period;
        EXPECT_EQ(phase.WaterPhaseStart, plainPhase.WaterPhaseStart) << "period " << c.period;
        EXPECT_EQ(phase.WaterRising, plainPhase.WaterRising) << "period " << c.period;
    }
}

// Tiles listed out of memory order, some of them twice at different weights: each ends as its
// last listing left it.
TEST(WaterAnimationAgreementTest, AllAtOnceInAnyOrderAndTwice) {
    SharedWorld& s = Shared();
    std::vector<WaterTile> plain = s.world.WaterTiles, batched = s.world.WaterTiles;
    std::vector<size_t> listed;
    // Indices jump about, starting 0, 2167, 1333, and cannot exceed 3000 + 1000 = 4000. With 5000
    // entries for at most 4001 tiles, some must repeat.
    for (size_t k = 0; k < 5000; ++k) listed.push_back((k * 7919) % 3001 + 250 * (k % 5));
    std::vector<WaterTile*> tiles;
    std::vector<int32_t> ticks;
    WaterPhase plainPhase, phase;
    for (size_t k = 0; k < listed.size(); ++k) {
        // Ticks rise by one every four entries up to 1249, more than four times the period of 300.
        ticks.push_back(static_cast<int32_t>(k) / 4);
        tiles.push_back(&batched[listed[k]]);
        // Heights and normals are computed from the records and the weight, not from their former
        // values, so a repeated tile keeps only its last result.
        PlainAnimate(plain[listed[k]], s.state.WaterFrames, plainPhase, 300, ticks.back());
    }
    WaterAnimator(s.state.WaterFrames, phase, 300).Animate(tiles, ticks);
    size_t differing = 0;
    for (size_t k = 0; k < plain.size(); ++k) differing += !SameBits(batched[k], plain[k]);
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(phase.WaterPhaseStart, plainPhase.WaterPhaseStart);
    EXPECT_EQ(phase.WaterRising, plainPhase.WaterRising);
}

TEST(WaterAnimationAgreementTest, VerticesAwayFromTheirGridPoints) {
    SharedWorld& s = Shared();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Odd values land on halves when divided by 2. The large ones lie around 2^22, 2^23 and 2^24,
    // where floats lose their last fractional bits and then the odd integers.
    const float coordinates[] = {0.0f,       -0.0f,      1.0f,        3.0f,       5.0f,        -1.0f,      -3.0f,
                                 0.999f,     1.001f,     2.5f,        498.0f,     499.0f,      500.0f,     501.0f,
                                 -1e-40f,    1e-40f,     4194303.0f,  4194304.0f, 4194305.0f,  8388606.0f, 8388607.0f,
                                 8388608.0f, 8388610.0f, 16777216.0f, 1e10f,      -1e10f,      3e38f,      -3e38f,
                                 inf,        -inf,       nan,         -nan,       -4194305.0f, -8388610.0f};
    std::vector<WaterTile> tiles;
    WaterTile tile = s.world.Tile(10, 20);
    for (const float a : coordinates)
        for (const float b : coordinates) {
            // Alternating corners swap the pair, so each value is tried as x and as z within one
            // tile.
            for (size_t k = 0; k < 4; ++k) {
                tile.vertices[k].position.x = k % 2 ? a : b;
                tile.vertices[k].position.z = k % 2 ? b : a;
            }
            tiles.push_back(tile);
        }
    // At tick 950 the first tile overshoots with weight 950 / 910 and switches the phase for the
    // rest.
    ExpectAnimationAgrees(tiles, s.state.WaterFrames, 910, {100, 600, 950}, WaterPhase{0, false});
}

} // namespace
} // namespace orvalis::viewer

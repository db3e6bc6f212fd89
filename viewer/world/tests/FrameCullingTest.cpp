/*
 * Checks how a frame picks what to draw: a cone is laid out from the eye and heading, turned into
 * index ranges for the terrain and water grids, and the candidates in those ranges are kept if a
 * corner projects onto the screen. The early tests check each stage against worked numbers. The
 * later ones run the batched visits and the batched point test beside their single-item
 * counterparts and require the same answers, for the visits in the same order.
 */
#include "viewer/world/FrameCulling.h"

#include <glm/ext/scalar_constants.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"
#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/Camera.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

class FrameCullingTest : public ::testing::Test {
  protected:
    // The cone's corner points are read from this table, so it must be filled before a cone is
    // computed.
    void SetUp() override { maths.GenerateUnitCircle(); }
    clsMaths maths;
};

TEST_F(FrameCullingTest, ConeAnglesWrapIntoOneTurn) {
    struct Case {
        float heading;
        int16_t left, right;
    };
    // The sides lie 23 degrees to either side of the heading. 10 − 23 = −13 becomes 347 and 350 +
    // 23 = 373 becomes 13, while exactly 0 and exactly 360 are left alone.
    for (const Case c : {Case{10, 347, 33}, Case{350, 327, 13}, Case{337, 314, 360}, Case{23, 0, 46}}) {
        const CullingCone cone = ComputeCullingCone({100, 0, 100}, c.heading, 100, maths);
        EXPECT_EQ(cone.leftAngle, c.left) << c.heading;
        EXPECT_EQ(cone.rightAngle, c.right) << c.heading;
    }
}

TEST_F(FrameCullingTest, ConeStartsAtTheRoundedEye) {
    // The cone is flat: its y components hold the world's z.
    const CullingCone cone = ComputeCullingCone({100.5f, 0, 51.5f}, 0, 50, maths);
    EXPECT_EQ(cone.A.x, 100.0f); // halves to even
    EXPECT_EQ(cone.A.y, 52.0f);
    // The left side of heading 0 is −23, which wraps to 337. P1 lies on it at the full view
    // distance of 50, measured from the rounded eye.
    const Vector3 left = maths.UnitCircleOf(337);
    EXPECT_FLOAT_EQ(cone.P1.x, 100 + 50 * left.x);
    EXPECT_FLOAT_EQ(cone.P1.y, 52 + 50 * left.y);
}

TEST_F(FrameCullingTest, RangesAreWidenedAndClampedToTheGrids) {
    struct Case {
        Vector3 eye;
        float heading;
        CullingRanges expected;
    };
    const Case cases[] = {
        // Looking away from the corner: everything clamps at 0.
        {{2, 0, 2}, 225, {0, 5, 0, 5, 0, 4, 0, 4}},
        // Looking out over the far corner: everything clamps at 498 and 249.
        {{495, 0, 495}, 45, {492, 498, 492, 498, 245, 249, 245, 249}},
    };
    // The unclamped ends follow from the eye. For 2 they are 2 + 3 = 5 on the terrain and 2 / 2 +
    // 3 = 4 on the water. For 495 they are 495 − 3 = 492, and 247.5 rounds to the even 248, less 3
    // gives 245.
    for (const Case& c : cases) {
        const CullingRanges r = ComputeCullingRanges(ComputeCullingCone(c.eye, c.heading, 100, maths));
        EXPECT_EQ(r.minX, c.expected.minX);
        EXPECT_EQ(r.maxX, c.expected.maxX);
        EXPECT_EQ(r.minZ, c.expected.minZ);
        EXPECT_EQ(r.maxZ, c.expected.maxZ);
        EXPECT_EQ(r.wMinX, c.expected.wMinX);
        EXPECT_EQ(r.wMaxX, c.expected.wMaxX);
        EXPECT_EQ(r.wMinZ, c.expected.wMinZ);
        EXPECT_EQ(r.wMaxZ, c.expected.wMaxZ);
    }
}

TEST_F(FrameCullingTest, WaterRangeHalvesBeforeWidening) {
    // Heading 90 from (101, 0, 101): x spans 101 ± 39.07 → 62..140, z 101..193.
    const CullingRanges r = ComputeCullingRanges(ComputeCullingCone({101, 0, 101}, 90, 100, maths));
    // The terrain range is widened by 3 cells on each side: 62 − 3 and 140 + 3.
    EXPECT_EQ(r.minX, 59);
    EXPECT_EQ(r.maxX, 143);
    EXPECT_EQ(r.minZ, 98);
    EXPECT_EQ(r.maxZ, 196);
    EXPECT_EQ(r.wMinX, 28); // 62 ÷ 2 = 31, − 3
    // 140 ÷ 2 = 70, + 3. Halving the widened 143 would give a different end.
    EXPECT_EQ(r.wMaxX, 73);
    EXPECT_EQ(r.wMinZ, 47); // 101 ÷ 2 = 50.5 → 50, − 3
    EXPECT_EQ(r.wMaxZ, 99); // 193 ÷ 2 = 96.5 → 96, + 3
    // Both ends of a range count, so 59 to 143 is 85 columns and 98 to 196 is 99 rows; the water
    // adds 46 × 53 tiles.
    EXPECT_EQ(r.CandidateCount(), 85 * 99 + 46 * 53);
}

class ScreenClassifierTest : public ::testing::Test {
  protected:
    // Eye at the origin looking along +z, 640 × 480 viewport, depth 0..1.
    ScreenClassifier classifier{MakeProjectionMatrix(100), MakeViewMatrix({0, 0, 0}, {0, 0, 1}), glm::mat4(1.0f),
                                Viewport{0, 0, 640, 480, 0.0f, 1.0f}};
};

TEST_F(ScreenClassifierTest, CodesInRuleOrder) {
    struct Case {
        Vector3 point;
        int32_t code;
    };
    // The first matching rule wins: the last point is both left of and above the screen and gets
    // 3, the code for left. The point at depth 0.05 is nearer than the near plane at 0.1 and
    // shares code 6 with points below the screen.
    for (const Case c :
         {Case{{0, 0, 50}, 1}, Case{{-100, 0, 10}, 3}, Case{{100, 0, 10}, 4}, Case{{0, 100, 10}, 5},
          Case{{0, -100, 10}, 6}, Case{{0, 0, 200}, 7}, Case{{0, 0, 0.05f}, 6}, Case{{-100, 100, 10}, 3}}) {
        EXPECT_EQ(classifier.ClassifyScreenPoint(c.point), c.code) << c.point.x << "," << c.point.y << "," << c.point.z;
    }
}

TEST_F(ScreenClassifierTest, ProjectsLikeAViewportTransform) {
    // A point straight ahead lands in the middle of the 640 × 480 viewport at any depth in view.
    const Vector3 centre = classifier.Project({0, 0, 50});
    EXPECT_FLOAT_EQ(centre.x, 320.0f);
    EXPECT_FLOAT_EQ(centre.y, 240.0f);
    // Screen y grows downwards, so the upper edge of the 45° field, about 8.28 up at distance 20,
    // projects to 0.
    const Vector3 upper = classifier.Project({0, std::tan(glm::pi<float>() / 8) * 20, 20});
    EXPECT_NEAR(upper.y, 0.0f, 1e-3); // the top edge of the field of view
}

TEST_F(ScreenClassifierTest, CellIsVisibleWhenAnyCornerIsInside) {
    TerrainCell cell;
    // Each corner lies off a different side: left, right, above and below.
    cell.vertices = {TerrainVertex{-100, 0, 10}, TerrainVertex{100, 0, 10}, TerrainVertex{0, 100, 10},
                     TerrainVertex{0, -100, 10}};
    EXPECT_FALSE(IsTerrainCellVisible(classifier, cell)); // spans the screen, but no corner inside
    cell.vertices[2] = TerrainVertex{0, 0, 50};
    EXPECT_TRUE(IsTerrainCellVisible(classifier, cell));
    WaterTile tile;
    // Beyond the far plane at 100, so all corners fail on depth although they are centred.
    for (auto& v : tile.vertices) v.position = {0, 0, 200};
    EXPECT_FALSE(IsWaterTileVisible(classifier, tile));
    // A single corner in view is enough.
    tile.vertices[3].position = {1, 1, 30};
    EXPECT_TRUE(IsWaterTileVisible(classifier, tile));
}

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
namespace {

// The frame's batched, corner-sharing culling must pick exactly the cells and tiles the per-cell
// tests pick, in the same column-by-column order.
class FrameVisitTest : public ::testing::TestWithParam<float> {};

TEST_P(FrameVisitTest, AgreesWithThePerCellTests) {
    ::orvalis::viewer::testing::TempFolder folder;
    WorldData world = ::orvalis::viewer::testing::MakeBuiltWorld(
        [](int x, int y) { return static_cast<float>(127.5 + 127.5 * std::sin(x * 0.05) * std::cos(y * 0.04)); }, 8.0f,
        folder.path());
    // Raises one corner of every seventh tile so that neighbours disagree on the height of a
    // common corner. Reusing a neighbour's result by grid position alone would then give wrong
    // answers.
    for (size_t k = 0; k < world.WaterTiles.size(); k += 7) world.WaterTiles[k].vertices[k % 4].position.y += 3.0f;
    clsMaths maths;
    maths.GenerateUnitCircle();
    CameraPose camera;
    camera.CamTarget = {250, 12, 250};
    camera.CamAng = GetParam();
    ReplaceCamera(camera, maths);
    // UpdateCamera may lift the eye off the ground, so the cone below must be computed from the
    // pose after this call.
    const glm::mat4 view = UpdateCamera(camera, world);
    const ScreenClassifier classifier(MakeProjectionMatrix(100), view, glm::mat4(1.0f), Viewport{0, 0, 640, 480, 0, 1});
    const CullingRanges ranges = ComputeCullingRanges(ComputeCullingCone(camera.CamPos, camera.CamAng, 100, maths));

    // Both lists hold addresses, so equality covers the order of the visits too.
    std::vector<const void*> batched, single;
    ForEachVisibleTerrainCell(classifier, world, ranges, [&](const TerrainCell& cell) { batched.push_back(&cell); });
    for (int x = ranges.minX; x <= ranges.maxX; ++x)
        for (int z = ranges.minZ; z <= ranges.maxZ; ++z)
            if (IsTerrainCellVisible(classifier, world.Cell(x, z))) single.push_back(&world.Cell(x, z));
    EXPECT_EQ(batched, single);
    // Two empty lists would also be equal; this makes sure that the comparison had something to
    // compare.
    EXPECT_GT(single.size(), 100u);

    batched.clear();
    single.clear();
    ForEachVisibleWaterTile(classifier, world, ranges, [&](WaterTile& tile) { batched.push_back(&tile); });
    for (int x = ranges.wMinX; x <= ranges.wMaxX; ++x)
        for (int z = ranges.wMinZ; z <= ranges.wMaxZ; ++z)
            if (IsWaterTileVisible(classifier, world.Tile(x, z))) single.push_back(&world.Tile(x, z));
    EXPECT_EQ(batched, single);
    EXPECT_GT(single.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Headings, FrameVisitTest, ::testing::Values(0.0f, 45.0f, 137.0f, 270.0f),
                         ::orvalis::testing::ByNumber());

TEST(ClassifyInsideTest, MatchesTheSinglePointTest) {
    // Placed off the origin and tilted, so all three coordinates take part in the projection.
    const ScreenClassifier classifier(MakeProjectionMatrix(60), MakeViewMatrix({10, 5, 10}, {20, 4, 30}),
                                      glm::mat4(1.0f), Viewport{0, 0, 320, 240, 0, 1});
    std::vector<float> xs, ys, zs;
    // 40 × 40 positions at three heights give 4800 points around the eye, behind it as well as in
    // front. The five added below make the total odd, so work done in even-sized groups leaves a
    // remainder.
    for (int i = -40; i < 80; i += 3)
        for (int j = -40; j < 80; j += 3)
            for (float y : {-5.0f, 4.0f, 30.0f}) {
                xs.push_back(float(i));
                ys.push_back(y);
                zs.push_back(float(j));
            }
    // On the line of sight, nearer than the near plane (0.1) and just beyond it.
    for (const float distance : {0.02f, 0.05f, 0.09f, 0.2f, 0.5f}) {
        // The direction is the look-at target minus the eye, so each distance is also the depth in
        // view.
        const glm::vec3 eye(10, 5, 10), ahead = glm::normalize(glm::vec3(10, -1, 20));
        const glm::vec3 p = eye + distance * ahead;
        xs.push_back(p.x);
        ys.push_back(p.y);
        zs.push_back(p.z);
    }
    // Bytes are used because a vector of bool has no plain array to hand out.
    std::vector<uint8_t> inside(xs.size());
    classifier.ClassifyInside(xs.data(), ys.data(), zs.data(), inside.data(), xs.size());
    size_t count = 0;
    for (size_t k = 0; k < xs.size(); ++k) {
        const bool expected = classifier.ClassifyScreenPoint({xs[k], ys[k], zs[k]}) == kScreenInside;
        // Any nonzero byte counts as inside.
        ASSERT_EQ(inside[k] != 0, expected) << xs[k] << "," << ys[k] << "," << zs[k];
        count += expected;
    }
    EXPECT_GT(count, 50u);
}

} // namespace
} // namespace orvalis::viewer

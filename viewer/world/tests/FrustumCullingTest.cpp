// Culling against a camera's real frustum: boxes against the six planes, and the cells and water
// tiles a raised, orbiting eye sees, including those under it and larger than the screen's corners.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WorldTestSupport.h"
#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/Camera.h"
#include "viewer/world/FrustumCulling.h"

namespace orvalis::viewer {
namespace {

glm::mat4 ViewProjection(Vector3 eye, Vector3 target, float far) {
    return MakeProjectionMatrix(far) * MakeViewMatrix(eye, target);
}

struct BoxCase {
    const char* name;
    glm::vec3 lowest, highest;
    bool reaches;
};

class FrustumBoxTest : public ::testing::TestWithParam<BoxCase> {};

// The eye at (0, 10, 0) looking along +z, 45° wide, reaching 100.
TEST_P(FrustumBoxTest, BoxesReachIntoTheFrustumOrNot) {
    const ViewFrustum frustum = ViewFrustum::Of(ViewProjection({0, 10, 0}, {0, 10, 10}, 100.0f));
    EXPECT_EQ(frustum.ReachesInto(GetParam().lowest, GetParam().highest), GetParam().reaches);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FrustumBoxTest,
                         ::testing::Values(BoxCase{"Ahead", {-1, 9, 20}, {1, 11, 21}, true},
                                           BoxCase{"Behind", {-1, 9, -21}, {1, 11, -20}, false},
                                           BoxCase{"BeyondTheFarPlane", {-1, 9, 101}, {1, 11, 102}, false},
                                           BoxCase{"LeftOfTheEdge", {-30, 9, 20}, {-20, 11, 21}, false},
                                           // Its corners are all outside, yet it crosses the picture.
                                           BoxCase{"WiderThanThePicture", {-50, 9, 20}, {50, 11, 21}, true},
                                           BoxCase{"UnderTheFloorOfTheView", {-1, -40, 20}, {1, -30, 21}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrustumSelectionTest, ARaisedEyeLookingDownKeepsTheGroundUnderItAndAtThePictureCorners) {
    testing::TempFolder folder;
    const WorldData world = testing::MakeBuiltWorld([](int, int) { return 50.0f; }, 2.0f, folder.path());
    // 60 units above the ground, looking down steeply onto (250, 250).
    const Vector3 eye{250, 65, 215}, target{250, 5, 250};
    const ViewFrustum frustum = ViewFrustum::Of(ViewProjection(eye, target, 400.0f));
    FrustumSelection selection;
    SelectInFrustum(frustum, world, 2.0f, 2.0f, selection);
    std::vector<bool> selected(static_cast<size_t>(kTerrainCellsPerSide) * kTerrainCellsPerSide);
    for (uint32_t cell : selection.cells) selected[cell] = true;
    auto hasCell = [&](int x, int z) { return selected[static_cast<size_t>(x + kTerrainCellsPerSide * z)]; };
    EXPECT_TRUE(hasCell(250, 250));  // the target
    EXPECT_TRUE(hasCell(250, 230));  // towards the eye, at the picture's bottom
    EXPECT_FALSE(hasCell(250, 100)); // behind the eye
    EXPECT_FALSE(hasCell(10, 250));  // far to the side
    // Every cell whose middle projects into the picture is selected: no holes at the edges.
    const glm::mat4 m = ViewProjection(eye, target, 400.0f);
    int missing = 0;
    for (int z = 0; z < kTerrainCellsPerSide; ++z)
        for (int x = 0; x < kTerrainCellsPerSide; ++x) {
            const glm::vec4 clip = m * glm::vec4(x + 0.5f, 5.0f, z + 0.5f, 1.0f);
            const bool inPicture = clip.w > 0 && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w &&
                                   clip.z >= 0 && clip.z <= clip.w;
            if (inPicture && !hasCell(x, z)) ++missing;
        }
    EXPECT_EQ(missing, 0);
    EXPECT_LE(selection.ranges.minX, selection.ranges.maxX);
    EXPECT_FALSE(selection.tiles.empty());
    EXPECT_LT(selection.cells.size(), static_cast<size_t>(kTerrainCellsPerSide) * kTerrainCellsPerSide / 4);
}

} // namespace
} // namespace orvalis::viewer

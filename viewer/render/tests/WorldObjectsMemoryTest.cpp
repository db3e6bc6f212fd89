// What a world's objects cost to load: 10,000 objects of one bundled mesh beside the same world
// without them, and 100,000. Two measures: the bytes held through operator new at the peak, and the
// process's peak resident memory, which also sees what the GL driver holds for buffers and
// textures. A first load pays what a process pays once (the GL driver, its threads, the shaders);
// after it the world with objects, and then the plain world, when memory freed by the first can be
// reused without growing: the difference is never understated.
#include <string>

#include "WorldEngineSupport.h"
#include "shared/testing/AllocationCounter.h"
#include "shared/testing/ProcessMemory.h"
#include "viewer/render/testworld/BundledMeshes.h"
#include "viewer/world/meshimport/MeshParserPath.h"

namespace orvalis::viewer {
namespace {

constexpr size_t kMiB = 1024 * 1024;

struct LoadCost {
    size_t heapPeak = 0;     // bytes
    size_t residentPeak = 0; // bytes above the resident size before the load
    int32_t objects = 0;
};

// Loads a small-tiled world with `objects` tree objects through the whole loading sequence.
LoadCost LoadWorld(int objects) {
    testworld::WorldRecipe recipe;
    recipe.name = "forest";
    recipe.objects = testworld::SpreadObjects(objects, {"tree.x"}, 0, 0, 500, 500, recipe.height);
    auto world = testing::MakeWorldEngine(recipe, {}, QSize(64, 48));
    EXPECT_NE(world, nullptr);
    if (!world) return {};
    EXPECT_TRUE(testworld::CopyBundledMeshes(ORVALIS_DIST_DIR, world->folder.path()));
    world->engine->quietScreen = true;
    const orvalis::testing::ResidentPeak resident;
    orvalis::testing::AllocationPeak peak;
    EXPECT_TRUE(world->engine->InitialiseGraphicsEngine()) << world->LogFileLines().back();
    LoadCost cost;
    cost.heapPeak = peak.bytes();
    cost.residentPeak = resident.bytes();
    cost.objects = world->engine->World().WorldObjectCount;
    return cost;
}

class WorldObjectsMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!orvalis::testing::AllocationCountingAvailable()) GTEST_SKIP() << "no allocation counting in this build";
        SetMeshParserPath(std::filesystem::path(ORVALIS_DIST_DIR) / kMeshParserName);
    }
};

TEST_F(WorldObjectsMemoryTest, TenThousandObjectsOfOneMeshCostLittleMoreThanNone) {
    LoadWorld(0);
    const LoadCost withObjects = LoadWorld(10000);
    const LoadCost without = LoadWorld(0);
    RecordProperty("heap_peak_mib", std::to_string(withObjects.heapPeak / kMiB) + " with, " +
                                        std::to_string(without.heapPeak / kMiB) + " without");
    RecordProperty("resident_peak_mib", std::to_string(withObjects.residentPeak / kMiB) + " with, " +
                                            std::to_string(without.residentPeak / kMiB) + " without");
    ASSERT_EQ(withObjects.objects, 10000);
    ASSERT_EQ(without.objects, 0);
    const auto more = [](size_t a, size_t b) { return a > b ? a - b : 0; };
    EXPECT_LE(more(withObjects.heapPeak, without.heapPeak), 150 * kMiB)
        << withObjects.heapPeak / kMiB << " MiB against " << without.heapPeak / kMiB << " MiB";
    EXPECT_LE(more(withObjects.residentPeak, without.residentPeak), 150 * kMiB)
        << withObjects.residentPeak / kMiB << " MiB against " << without.residentPeak / kMiB << " MiB";
}

TEST_F(WorldObjectsMemoryTest, HundredThousandObjectsLoad) {
    const LoadCost cost = LoadWorld(100000);
    EXPECT_EQ(cost.objects, 100000);
    RecordProperty("heap_peak_mib", std::to_string(cost.heapPeak / kMiB));
    RecordProperty("resident_peak_mib", std::to_string(cost.residentPeak / kMiB));
    EXPECT_LE(cost.residentPeak, 1024 * kMiB) << cost.residentPeak / kMiB << " MiB";
}

} // namespace
} // namespace orvalis::viewer

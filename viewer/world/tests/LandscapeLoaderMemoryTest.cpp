// The viewer's loader on small packages with large members: memory stays near what the loaded
// world holds afterwards.
#include <gtest/gtest.h>

#include "shared/testing/LargeMemberTest.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

using orvalis::testing::AllocationPeak;
using orvalis::testing::HeapBytes;
using orvalis::testing::kLargeMembers;
using orvalis::testing::kMiB;

// What the loaded world holds: the three grids and one record per object.
size_t HeldBytes(const LoadedWorld& world) {
    size_t bytes = HeapBytes(world.PackedHeightMap) + HeapBytes(world.HeightMap) + HeapBytes(world.NormalMap) +
                   HeapBytes(world.WorldObjects);
    for (const auto& record : world.WorldObjects) bytes += HeapBytes(record.meshFile);
    return bytes;
}

class LoaderMemory : public orvalis::testing::LargeMemberTest {};

TEST_P(LoaderMemory, StaysNearWhatTheWorldHolds) {
    clsDebug debug(folder().path());
    testing::RecordingScreen screen;
    AllocationPeak peak;
    const auto world = LoadHeightMapDataEx(path(), screen, debug);
    ASSERT_TRUE(world);
    const size_t peakBytes = peak.bytes();
    EXPECT_EQ(world->WorldObjectCount, GetParam().objectCount);
    const size_t held = HeldBytes(*world);
    // The package's own decoded objects live beside the records while they are copied over.
    EXPECT_LE(peakBytes, held + held / 2 + 8 * kMiB) << "held " << held;
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderMemory, ::testing::ValuesIn(kLargeMembers),
                         orvalis::testing::ByLargeMemberName());

} // namespace
} // namespace orvalis::viewer

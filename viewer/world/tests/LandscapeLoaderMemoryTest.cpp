// The viewer's loader on small packages with large members: memory stays near what the loaded
// world holds afterwards.
#include <gtest/gtest.h>

#include "shared/testing/AllocationCounter.h"
#include "shared/testing/LargeMembers.h"
#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

using orvalis::testing::AllocationCountingAvailable;
using orvalis::testing::AllocationPeak;
using orvalis::testing::kLargeMembers;
using orvalis::testing::kMiB;
using orvalis::testing::LargeMember;
using orvalis::testing::WriteLargeMemberPackage;

template <class T> size_t Capacity(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

// What the loaded world and state hold: the three grids and one record per object.
size_t HeldBytes(const WorldData& world, const ViewerState& state) {
    size_t bytes = Capacity(world.PackedHeightMap) + Capacity(world.HeightMap) + Capacity(world.NormalMap) +
                   Capacity(state.WorldObjects);
    for (const auto& record : state.WorldObjects)
        bytes += record.meshFile.capacity() + 1;
    return bytes;
}

class LoaderMemory : public ::testing::TestWithParam<LargeMember> {};

TEST_P(LoaderMemory, StaysNearWhatTheWorldHolds) {
    if (!AllocationCountingAvailable()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    testing::TempFolder folder;
    const auto path = folder.path() / "small.lnd";
    ASSERT_TRUE(WriteLargeMemberPackage(path, GetParam()));
    EXPECT_LT(std::filesystem::file_size(path), 1024 * 1024u) << "the package itself is small";

    clsDebug debug(folder.path());
    testing::RecordingScreen screen;
    WorldData world;
    ViewerState state;
    AllocationPeak peak;
    ASSERT_TRUE(LoadHeightMapDataEx(path, world, state, screen, debug));
    const size_t peakBytes = peak.bytes();
    EXPECT_EQ(state.WorldObjectCount, GetParam().objectCount);
    const size_t held = HeldBytes(world, state);
    // The package's own decoded objects live beside the records while they are copied over.
    EXPECT_LE(peakBytes, held + held / 2 + 8 * kMiB) << "held " << held;
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderMemory, ::testing::ValuesIn(kLargeMembers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::viewer

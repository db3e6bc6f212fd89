// The viewer's loader on small packages with large members: memory stays near what the loaded
// world holds afterwards.
#include <gtest/gtest.h>

#include "shared/testing/AllocationCounter.h"
#include "viewer/runtime/tests/TempFolder.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/tests/WorldTestSupport.h"

namespace orvalis::viewer {
namespace {

using orvalis::testing::AllocationCountingAvailable;
using orvalis::testing::AllocationPeak;

constexpr size_t kMiB = size_t{1} << 20;
const std::string kSettings =
    " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n 7 \r\n 8 \r\n 9 \r\na\r\nb\r\nc\r\nd\r\n";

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

struct LargeMember {
    const char* name;
    std::string (*settings)();
    std::string (*objects)();
    int32_t objects_expected;
};

std::string Repeated(std::string head, const std::string& line, size_t times) {
    head.reserve(head.size() + line.size() * times);
    for (size_t i = 0; i < times; ++i)
        head += line;
    return head;
}

const LargeMember kLargeMembers[] = {
    {"SettingsOfLineEnds", [] { return std::string(kMaxTextMemberBytes, '\n'); },
     [] { return std::string(" 0 \r\n"); }, 0},
    {"HalfAMillionObjects", [] { return kSettings; },
     [] { return Repeated(" 500000 \r\n", "tree.x\r\n 1 \r\n 2 \r\n 3 \r\n 1 \r\n", 500000); }, 500000},
};

class LoaderMemory : public ::testing::TestWithParam<LargeMember> {};

TEST_P(LoaderMemory, StaysNearWhatTheWorldHolds) {
    if (!AllocationCountingAvailable()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    testing::TempFolder folder;
    const auto path = folder.path() / "small.lnd";
    ASSERT_TRUE(WritePackageFile(path, EncodeHeightMapMember(std::vector<PackedCell>(kCellCount)),
                                 GetParam().settings(), GetParam().objects())
                    .ok());
    EXPECT_LT(std::filesystem::file_size(path), 1024 * 1024u) << "the package itself is small";

    clsDebug debug(folder.path());
    testing::RecordingScreen screen;
    WorldData world;
    ViewerState state;
    AllocationPeak peak;
    ASSERT_TRUE(LoadHeightMapDataEx(path, world, state, screen, debug));
    const size_t peakBytes = peak.bytes();
    EXPECT_EQ(state.WorldObjectCount, GetParam().objects_expected);
    const size_t held = HeldBytes(world, state);
    // The package's own decoded objects live beside the records while they are copied over.
    EXPECT_LE(peakBytes, held + held / 2 + 8 * kMiB) << "held " << held;
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderMemory, ::testing::ValuesIn(kLargeMembers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::viewer

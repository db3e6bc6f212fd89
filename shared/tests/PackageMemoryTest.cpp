// Small packages that unpack to large members: reading one costs about what its content needs,
// not an index of every line of a member.
#include <gtest/gtest.h>

#include "shared/Package.h"
#include "shared/testing/LargeMemberTest.h"

namespace orvalis {
namespace {

using testing::AllocationCountingAvailable;
using testing::AllocationPeak;

using testing::HeapBytes;
using testing::kMiB;

// What the package read back really needs.
size_t ContentBytes(const LandscapePackage& package) {
    size_t bytes = HeapBytes(package.cells) + HeapBytes(package.objects);
    for (const auto& object : package.objects) bytes += HeapBytes(object.meshFile);
    for (const auto& name : package.settings.SkyTextureNames) bytes += HeapBytes(name);
    return bytes;
}

const std::string& HeightMap() {
    static const std::string bytes = EncodeHeightMapMember(std::vector<PackedCell>(kCellCount));
    return bytes;
}

const std::string& kSettings = testing::kThirteenSettingsLines;

// The largest text member a package may hold: `line` repeated, after `head`.
std::string LargestMember(const std::string& head, const std::string& line) {
    std::string text = head;
    text.reserve(kMaxTextMemberBytes);
    while (text.size() + line.size() <= kMaxTextMemberBytes) text += line;
    return text;
}

struct SmallPackage {
    const char* name;
    std::string (*settings)();
    std::string (*objects)();
    bool readable;
    size_t objectCount;
};

// As many objects as the largest member holds: 4,473,923 of 15 bytes each.
std::string FourMillionObjects() {
    const std::string object = "x\r\n1\r\n1\r\n1\r\n1\r\n";
    return LargestMember(" 4473923 \r\n", object);
}

const SmallPackage kSmallPackages[] = {
    // 64 MiB of line ends: the first 13 lines are empty, which reads as zeros and no sky names.
    {"SettingsOfLineEnds", [] { return LargestMember("", "\n"); }, [] { return std::string(" 0 \r\n"); }, true, 0},
    {"SettingsFollowedByLineEnds", [] { return LargestMember(kSettings, "\r\n"); },
     [] { return std::string(" 0 \r\n"); }, true, 0},
    {"FourMillionObjects", [] { return kSettings; }, FourMillionObjects, true, 4473923},
    {"HugeCountOverLineEnds", [] { return kSettings; }, [] { return LargestMember(" 2147483647 \r\n", "\n"); }, false,
     0},
    {"HugeCountOverOneLongLine", [] { return kSettings; }, [] { return LargestMember(" 2147483647 \r\n", "x"); }, false,
     0},
};

class SmallPackageMemory : public ::testing::TestWithParam<SmallPackage> {};

TEST_P(SmallPackageMemory, StaysNearWhatItsContentNeeds) {
    if (!AllocationCountingAvailable()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    std::string archive;
    {
        auto built = BuildPackageArchive(HeightMap(), GetParam().settings(), GetParam().objects(), "small.lnd");
        ASSERT_TRUE(built.ok()) << built.error().description;
        archive = std::move(*built);
    }
    EXPECT_LT(archive.size(), 512 * 1024u) << "the package itself is small";

    AllocationPeak peak;
    auto read = ReadPackageBytes(archive, "small.lnd");
    const size_t peakBytes = peak.bytes();
    ASSERT_EQ(read.ok(), GetParam().readable) << (read.ok() ? "" : read.error().description);
    if (!read.ok()) {
        // A refused package costs the height map and a line at a time, whatever its count says.
        EXPECT_LT(peakBytes, 6 * kMiB);
        return;
    }
    EXPECT_EQ(read->objects.size(), GetParam().objectCount);
    const size_t content = ContentBytes(*read);
    // The height map is decoded from its bytes (1.75 MiB beside 2 MiB of cells); beyond that,
    // reading adds a few pieces of 64 KiB.
    EXPECT_LE(peakBytes, content + content / 4 + 4 * kMiB) << "content " << content;
}

INSTANTIATE_TEST_SUITE_P(Table, SmallPackageMemory, ::testing::ValuesIn(kSmallPackages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis

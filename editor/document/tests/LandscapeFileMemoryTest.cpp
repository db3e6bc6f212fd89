// Opening small packages with large members costs about what the opened document holds.
#include <gtest/gtest.h>

#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/RecordingHost.h"
#include "shared/Package.h"
#include "shared/testing/AllocationCounter.h"
#include "shared/testing/LargeMembers.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::editor {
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

size_t StringHeap(const std::string& text) {
    return text.capacity() > 15 ? text.capacity() + 1 : 0;
}

// The document after the open, and the object list lines the window was handed.
size_t HeldBytes(const LandscapeDocument& doc, const testing::RecordingHost& host) {
    size_t bytes = Capacity(doc.Landscape) + Capacity(doc.UndoHeights) + Capacity(doc.Objects) +
                   Capacity(host.objectLines);
    for (const auto& object : doc.Objects)
        bytes += StringHeap(object.meshFile);
    for (const auto& line : host.objectLines)
        bytes += StringHeap(line);
    return bytes;
}

class OpenMemory : public ::testing::TestWithParam<LargeMember> {};

TEST_P(OpenMemory, StaysNearWhatTheDocumentHolds) {
    if (!AllocationCountingAvailable()) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    orvalis::testing::TempFolder folder;
    const auto path = folder / "small.lnd";
    ASSERT_TRUE(WriteLargeMemberPackage(path, GetParam()));
    EXPECT_LT(std::filesystem::file_size(path), 1024 * 1024u) << "the package itself is small";

    LandscapeDocument doc;
    testing::RecordingHost host;
    AllocationPeak peak;
    ASSERT_TRUE(OpenLandscape(doc, path, host));
    const size_t peakBytes = peak.bytes();
    EXPECT_EQ(doc.ObjectCount, GetParam().objectCount);
    const size_t held = HeldBytes(doc, host);
    // The package's objects, the slots they move into and the list box lines overlap for a while.
    EXPECT_LE(peakBytes, 2 * held + 8 * kMiB) << "held " << held;
}

INSTANTIATE_TEST_SUITE_P(Table, OpenMemory, ::testing::ValuesIn(kLargeMembers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::editor

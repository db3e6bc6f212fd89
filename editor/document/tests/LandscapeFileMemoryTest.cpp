// Opening small packages with large members costs about what the opened document holds.
#include <gtest/gtest.h>

#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/RecordingHost.h"
#include "shared/Package.h"
#include "shared/testing/LargeMemberTest.h"

namespace orvalis::editor {
namespace {

using orvalis::testing::AllocationPeak;
using orvalis::testing::HeapBytes;
using orvalis::testing::kLargeMembers;
using orvalis::testing::kMiB;

// The document after the open, and the object list lines the window was handed.
size_t HeldBytes(const LandscapeDocument& doc, const testing::RecordingHost& host) {
    size_t bytes = HeapBytes(doc.Landscape()) + HeapBytes(doc.UndoHeights()) + HeapBytes(doc.Objects()) +
                   HeapBytes(host.objectLines);
    for (const auto& object : doc.Objects()) bytes += HeapBytes(object.meshFile);
    for (const auto& line : host.objectLines) bytes += HeapBytes(line);
    return bytes;
}

class OpenMemory : public orvalis::testing::LargeMemberTest {};

TEST_P(OpenMemory, StaysNearWhatTheDocumentHolds) {
    LandscapeDocument doc;
    testing::RecordingHost host;
    AllocationPeak peak;
    ASSERT_TRUE(OpenLandscape(doc, path(), host));
    const size_t peakBytes = peak.bytes();
    EXPECT_EQ(doc.ObjectCount(), GetParam().objectCount);
    const size_t held = HeldBytes(doc, host);
    // The package's objects, the slots they move into and the list box lines overlap for a while.
    EXPECT_LE(peakBytes, 2 * held + 8 * kMiB) << "held " << held;
}

INSTANTIATE_TEST_SUITE_P(Table, OpenMemory, ::testing::ValuesIn(kLargeMembers), orvalis::testing::ByLargeMemberName());

} // namespace
} // namespace orvalis::editor

/*
 * Checks that a snapshot of an open document encodes to the members a save would write, and that
 * encoding leaves the document alone. A helper fills a document with state that a save would
 * alter. The tests then take a snapshot, encode it, and compare the result with a real save read
 * back from disk, or the document's own bytes before and after. A snapshot without a grid has to
 * come back as an error.
 */
#include "editor/view3d/DocumentSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/DocumentEdits.h"
#include "shared/Package.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::editor {
namespace {

// Heights up to 127.5 (not normalised), normals never generated, object heights stale: a save
// would change all three.
void MakeUnsavedDocument(LandscapeDocument& doc) {
    // The values swing around 63.75 between 0 and about 127.5, so scaling the highest to 255
    // roughly doubles each height.
    WriteHeights(
        doc, [&](int x, int y) { return static_cast<float>(63.75 + 63.75 * std::sin(x * 0.05) * std::cos(y * 0.03)); });
    WriteUndoHeights(doc, std::vector<float>(kCells, 3.0f));
    doc.AddObject();
    doc.AddObject();
    doc.AddObject();
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.meshFile = "tree.x"; });
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.x = 100.0f, o.y = 200.0f, o.height = -1.0f; });
    WriteObject(doc, 2, [&](ObjectEntry& o) { o.meshFile = "rock.x"; }); // deleted below: not written
    WriteObject(doc, 3, [&](ObjectEntry& o) { o.meshFile = "hut.x"; });
    WriteObject(doc, 3, [&](ObjectEntry& o) { o.x = 400.5f, o.y = 20.25f, o.scale = 2.0f; });
    // Leaves a gap between objects 1 and 3: two objects are written, and the hut moves up to the
    // second place.
    doc.DeleteObject(2);
    WriteSettings(doc, [&](WorldSettings& s) { s.fogRed = 200, s.waterAlpha = 128, s.waterBlue = 250; });
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 12.0f; });
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterRoughness = 3.0f; });
    WriteSettings(doc, [&](WorldSettings& s) { s.SkyTextureNames = {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}; });
}

std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

// Every byte the document holds that a save or the view could change.
std::string DocumentBytes(const LandscapeDocument& doc) {
    std::string bytes = Bytes(doc.Landscape().data(), doc.Landscape().size() * sizeof(LandscapeCell));
    bytes += Bytes(doc.UndoHeights().data(), doc.UndoHeights().size() * sizeof(float));
    for (const ObjectEntry& o : doc.Objects()) {
        // Taken field by field, because the raw bytes of a whole entry would not give the text of
        // the mesh name reliably.
        bytes += Bytes(&o.x, sizeof o.x) + Bytes(&o.height, sizeof o.height) + Bytes(&o.y, sizeof o.y) +
                 Bytes(&o.scale, sizeof o.scale) + o.meshFile + Bytes(&o.inUse, sizeof o.inUse) + "|";
    }
    bytes += std::to_string(doc.ObjectCount()) + EncodeSettingsMember(doc.Settings());
    return bytes;
}

TEST(DocumentSnapshotTest, MembersAreTheBytesASaveWrites) {
    // Saving alters its document, so the snapshot and the save each get their own, filled alike.
    LandscapeDocument viewed, saved;
    MakeUnsavedDocument(viewed);
    MakeUnsavedDocument(saved);
    auto members = EncodeSnapshotMembers(TakeSnapshot(viewed));
    ASSERT_TRUE(members.ok());

    orvalis::testing::TempFolder folder;
    NullEditorHost host;
    ASSERT_TRUE(SaveLandscape(saved, folder.path() / "hills.lnd", host));
    auto package = ReadPackageFile(folder.path() / "hills.lnd");
    ASSERT_TRUE(package.ok());

    EXPECT_EQ(members->heightMap, EncodeHeightMapMember(package->cells));
    // The values go by position: 200 is fogRed, 250 waterBlue, 128 waterAlpha, then water level 12
    // and roughness 3; the zeros are colours the helper left unset.
    EXPECT_EQ(members->settings,
              EncodeSettingsMember({200, 0, 0, 0, 0, 250, 128, 12.0f, 3.0f, {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}}));
    auto objects = DecodeObjectListMember(members->objectList);
    ASSERT_TRUE(objects.ok());
    ASSERT_EQ(objects->size(), 2u);
    ASSERT_EQ(package->objects.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((*objects)[i].meshFile, package->objects[i].meshFile);
        EXPECT_EQ((*objects)[i].height, package->objects[i].height);
        EXPECT_EQ((*objects)[i].x, package->objects[i].x);
    }
    EXPECT_EQ((*objects)[1].meshFile, "hut.x");
    // The save recomputed the object's ground height, which the document had left at -1.
    EXPECT_NE((*objects)[0].height, -1.0f);
    // The highest point 127.5 is stored as 255.
    uint8_t highest = 0;
    for (const PackedCell& cell : package->cells) highest = std::max(highest, cell.height);
    EXPECT_EQ(highest, 255);
}

TEST(DocumentSnapshotTest, EncodingLeavesTheDocumentByteForByte) {
    LandscapeDocument doc;
    MakeUnsavedDocument(doc);
    const std::string before = DocumentBytes(doc);
    DocumentSnapshot snapshot = TakeSnapshot(doc);
    ASSERT_TRUE(EncodeSnapshotMembers(snapshot).ok());
    // The second encoding is given the snapshot to consume, so both ways of passing it are held to
    // the same rule.
    ASSERT_TRUE(EncodeSnapshotMembers(std::move(snapshot)).ok());
    EXPECT_EQ(DocumentBytes(doc), before);
    // sin(0) is 0, which leaves 63.75 here; normalising would have made it about 127.5.
    EXPECT_EQ(doc.height(0, 0), 63.75f); // not normalised
}

TEST(DocumentSnapshotTest, ASnapshotWithoutAGridIsAnError) {
    DocumentSnapshot empty;
    auto members = EncodeSnapshotMembers(empty);
    ASSERT_FALSE(members.ok());
    EXPECT_EQ(members.error().number, ErrorNumber::SubscriptOutOfRange);
}

} // namespace
} // namespace orvalis::editor

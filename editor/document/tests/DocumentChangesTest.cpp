// What the document tells its listeners: each of its own changing calls once, with what it
// touched; a run of changes inside a scope once at the end, however the scope is left.
#include "editor/document/DocumentChanges.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/document/LandscapeDocument.h"
#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/ChangeLog.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/document/tests/RecordingHost.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::editor {
namespace {

using testing::RecordingHost;
using Lines = std::vector<std::string>;

const std::string kHeights = kWholeGridHeights;

// Hills, two objects (one without a mesh), a water level.
void MakeDocument(LandscapeDocument& doc) {
    // Whole numbers from 0 to 299 that wrap around: at 100, 0 the sum is 700, which leaves 100.
    WriteHeights(doc, [](int x, int y) { return static_cast<float>((x * 7 + y * 3) % 300); });
    doc.AddObject();
    WriteObject(doc, 1, [](ObjectEntry& o) {
        o.meshFile = "tree.x";
        o.x = 100.0f;
    });
    // Object 2 stays without a mesh, so deleting object 1 leaves a list that isn't empty but has
    // nothing for a save to place.
    doc.AddObject();
    WriteSettings(doc, [](WorldSettings& s) { s.WaterLevel = 12.0f; });
}

// One row of the table below. `change` is handed the document from MakeDocument and the folder
// that already holds its saved.lnd.
struct ChangeCase {
    const char* name;
    std::function<void(LandscapeDocument&, const std::filesystem::path&)> change;
    Lines told; // in the order told; empty: nothing is told
};

class DocumentChangesTest : public ::testing::TestWithParam<ChangeCase> {};

// The save comes before the log is connected: it gives the opening cases a file, and its own
// notifications stay out of the result. By the time the lines are compared, `change` has returned
// and its local scopes have closed. Comparing whole lists makes a missing, doubled or reordered
// notification fail.
TEST_P(DocumentChangesTest, TellsWhatChangedOnceAfterTheChange) {
    orvalis::testing::TempFolder folder;
    LandscapeDocument doc;
    MakeDocument(doc);
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, folder.path() / "saved.lnd", host));
    ChangeLog log(doc);
    GetParam().change(doc, folder.path());
    EXPECT_EQ(log.lines, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DocumentChangesTest,
    ::testing::Values(
        ChangeCase{"TakeUndoSnapshot", [](LandscapeDocument& d, auto&) { d.TakeUndoSnapshot(); }, {}},
        ChangeCase{"RestoreUndoSnapshot", [](LandscapeDocument& d, auto&) { d.RestoreUndoSnapshot(); }, {kHeights}},
        ChangeCase{"NormaliseHeights", [](LandscapeDocument& d, auto&) { d.NormaliseHeights(); }, {kHeights}},
        ChangeCase{"RenderHeightMap",
                   [](LandscapeDocument& d, auto&) {
                       // The host is local to the call, as the test looks at what the document's
                       // listeners hear and not at what the host receives.
                       RecordingHost host;
                       d.RenderHeightMap(host);
                   },
                   {kHeights}},
        ChangeCase{"GenerateNormals",
                   [](LandscapeDocument& d, auto&) {
                       RecordingHost host;
                       d.GenerateNormals(host);
                   },
                   {kHeights}},
        ChangeCase{"NewLandscape",
                   [](LandscapeDocument& d, auto&) {
                       // No "settings" line is expected here, since a new landscape keeps the
                       // world settings. The texture folder is told as empty.
                       RecordingHost host;
                       d.NewLandscape(host);
                   },
                   {kHeights, "objects", "texture folder \"\""}},
        ChangeCase{"AddObject", [](LandscapeDocument& d, auto&) { d.AddObject(); }, {"objects"}},
        ChangeCase{"DeleteObject", [](LandscapeDocument& d, auto&) { d.DeleteObject(1); }, {"objects"}},
        ChangeCase{"DeleteObjectNotInUse", [](LandscapeDocument& d, auto&) { d.DeleteObject(7); }, {}},
        ChangeCase{"SetSettings",
                   [](LandscapeDocument& d, auto&) {
                       // Settings are replaced as a whole, so a caller copies them, alters a field
                       // and hands them back. That makes one notification, whichever fields
                       // differ.
                       WorldSettings s = d.Settings();
                       s.fogBlue = 200;
                       d.setSettings(s);
                   },
                   {"settings"}},
        ChangeCase{"SetTextureFolder", [](LandscapeDocument& d, auto&) { d.setTextureFolder("isles"); },
                   {"texture folder \"isles\""}},
        ChangeCase{"SetTheSameTextureFolderAgain",
                   [](LandscapeDocument& d, auto&) {
                       // The second call changes nothing yet is told again, so a listener can't
                       // take the notification as proof that the name differs from before.
                       d.setTextureFolder("isles");
                       d.setTextureFolder("isles");
                   },
                   {"texture folder \"isles\"", "texture folder \"isles\""}},
        ChangeCase{"SaveLandscape",
                   [](LandscapeDocument& d, const std::filesystem::path& folder) {
                       // A save is itself told as a change of heights and objects. A listener that
                       // counts each change as new work therefore hears of it during the save, and
                       // has to be reset afterwards.
                       RecordingHost host;
                       SaveLandscape(d, folder / "again.lnd", host);
                   },
                   {kHeights, "objects"}},
        ChangeCase{"SaveLandscapeWithoutObjectsToPlace",
                   [](LandscapeDocument& d, const std::filesystem::path& folder) {
                       // Object 2, which has no mesh, is all that remains, so the save that
                       // follows tells of the heights alone.
                       d.DeleteObject(1);
                       // This inner log is connected after the deletion and hears just the save.
                       // The test's own log hears both, which is why its list starts with
                       // "objects".
                       ChangeLog log(d);
                       RecordingHost host;
                       SaveLandscape(d, folder / "again.lnd", host);
                       EXPECT_EQ(log.lines, Lines{kHeights});
                   },
                   {"objects", kHeights}},
        ChangeCase{"OpenLandscape",
                   [](LandscapeDocument& d, const std::filesystem::path& folder) {
                       // Opening tells of heights, objects and settings in that order, and says
                       // nothing of the texture folder.
                       RecordingHost host;
                       OpenLandscape(d, folder / "saved.lnd", host);
                   },
                   {kHeights, "objects", "settings"}},
        ChangeCase{"OpenLandscapeThatFails",
                   [](LandscapeDocument& d, const std::filesystem::path& folder) {
                       // The folder holds no such file. A failed open must stay silent, or
                       // listeners would take the untouched document for a changed one.
                       RecordingHost host;
                       OpenLandscape(d, folder / "missing.lnd", host);
                   },
                   {}},
        ChangeCase{"WritesInAScope",
                   [](LandscapeDocument& d, auto&) {
                       // The scope lives until the lambda returns, so the three writes are told
                       // together at that point.
                       auto changes = d.beginChanges();
                       // The region asked for is what gets told, not the cells written: one height
                       // at 4,5 is set, yet the line says 4,5 to 6,7.
                       changes.heights({4, 5, 6, 7}).height(4, 5) = 9.0f;
                       // AddObject joins the scope that is already open, so adding the object and
                       // then editing it yield one "objects" line. It returns 3 here, the number
                       // after the two existing objects.
                       changes.object(d.AddObject()).meshFile = "rock.x";
                       changes.settings().fogRed = 1;
                   },
                   {"heights 4,5 to 6,7", "objects", "settings"}},
        ChangeCase{"RegionsOfOneRunUnited",
                   [](LandscapeDocument& d, auto&) {
                       auto changes = d.beginChanges();
                       changes.heights({10, 20, 30, 40}).height(10, 20) = 1.0f;
                       // Clipped takes two opposite corners in either order and cuts at the grid's
                       // edge, giving x 0 to 12 and y 25 to 50. United with 10,20 to 30,40 this
                       // becomes the enclosing rectangle 0,20 to 30,50, which also covers cells in
                       // neither region.
                       changes.heights(GridRegion::Clipped(-5, 50, 12, 25)).height(0, 50) = 2.0f;
                   },
                   {"heights 0,20 to 30,50"}},
        ChangeCase{"NestedScopes",
                   [](LandscapeDocument& d, auto&) {
                       // While this scope is open, the end of the inner one tells nothing.
                       auto outer = d.beginChanges();
                       {
                           auto inner = d.beginChanges();
                           inner.settings().WaterLevel = 3.0f;
                       }
                       d.AddObject();
                       // The restore, too, waits for the outer scope. The settings were written
                       // first and the heights last, but the telling order is fixed: heights,
                       // objects, settings.
                       d.RestoreUndoSnapshot();
                   },
                   {kHeights, "objects", "settings"}},
        ChangeCase{"ScopeLeftByAnException",
                   [](LandscapeDocument& d, auto&) {
                       // The scope has to sit inside the try block: unwinding destroys it, and
                       // that is when it tells. The water level written before the throw stays in
                       // the document, so listeners must hear of it.
                       try {
                           auto changes = d.beginChanges();
                           changes.settings().WaterLevel = 3.0f;
                           throw std::runtime_error("stopped half way");
                       } catch (const std::runtime_error&) {
                       }
                   },
                   {"settings"}},
        ChangeCase{"EmptyScope", [](LandscapeDocument& d, auto&) { const auto nothing = d.beginChanges(); }, {}}),
    orvalis::testing::ByNameMember());

TEST(DocumentChangeScope, RefusesAGridOfAnotherSize) {
    LandscapeDocument doc;
    // Written before the log is connected, as a mark that shows later whether the old grid is
    // still in place.
    WriteHeight(doc, 3, 3, 5.0f);
    ChangeLog log(doc);
    {
        auto changes = doc.beginChanges();
        // One cell short. The refusal must leave the grid alone and also record no change, so
        // closing the scope tells nothing.
        EXPECT_FALSE(changes.replaceCells(std::vector<LandscapeCell>(kCells - 1)));
    }
    EXPECT_EQ(doc.Landscape().size(), size_t(kCells));
    EXPECT_EQ(doc.height(3, 3), 5.0f);
    EXPECT_TRUE(log.lines.empty());
}

TEST(DocumentNotifiers, ConnectionsEndWithTheirObjectAndStayWithTheirDocument) {
    LandscapeDocument doc;
    // The optional lets this log end at a chosen moment. Both logs are built in place because
    // their callbacks hold `this`, and a moved log would leave them pointing at the old object.
    std::optional<ChangeLog> ended(std::in_place, doc);
    ChangeLog kept(doc);
    ended.reset();
    doc.AddObject();
    EXPECT_EQ(kept.lines, Lines{"objects"});

    // A document's contents moved elsewhere take no listeners along; the old object keeps them.
    LandscapeDocument other;
    other = std::move(doc);
    other.AddObject();
    EXPECT_EQ(kept.lines, Lines{"objects"});
    // Gives the moved-from document fresh contents before it is used again. The assignment itself
    // tells nobody: the two expected lines come from the two AddObject calls on `doc`.
    doc = LandscapeDocument();
    doc.AddObject();
    EXPECT_EQ(kept.lines, Lines({"objects", "objects"}));
}

TEST(DocumentNotifiers, AConnectionMayOutliveItsDocument) {
    std::optional<LandscapeDocument> doc(std::in_place);
    ChangeLog log(*doc);
    // From here on the connection refers to a document that is gone. Disconnecting must still
    // work, both in stop() and when the log is destroyed.
    doc.reset();
    log.stop();
    EXPECT_TRUE(log.lines.empty());
}

// A listener that ends connections while being told: the ended ones are not told afterwards,
// its own included, and the others still are.
TEST(DocumentNotifiers, ListenersMayEndConnectionsWhileTold) {
    LandscapeDocument doc;
    std::vector<std::string> told;
    // Declared ahead of the connect calls because the first callback captures them by reference
    // and ends two of them.
    NotifierConnection first, second, third;
    first = doc.objectsDidChangeNotifier.connect([&] {
        told.push_back("first");
        // The callback ends its own connection and then goes on to use its captures for `second`,
        // so it has to stay alive until it returns.
        first.disconnect();
        second.disconnect();
    });
    second = doc.objectsDidChangeNotifier.connect([&] { told.push_back("second"); });
    third = doc.objectsDidChangeNotifier.connect([&] { told.push_back("third"); });
    // The first call runs "first", which ends itself and "second" before the latter's turn, and
    // then "third". The second call finds just "third" connected.
    doc.AddObject();
    doc.AddObject();
    EXPECT_EQ(told, Lines({"first", "third", "third"}));
}

} // namespace
} // namespace orvalis::editor

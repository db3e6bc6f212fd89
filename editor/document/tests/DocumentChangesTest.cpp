// What the document tells its observers: each of its own changing calls once, with what it
// touched; a run of changes inside a scope once at the end.
#include "editor/document/DocumentChanges.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/document/LandscapeDocument.h"
#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/RecordingHost.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::editor {
namespace {

using testing::RecordingHost;

// Single flags as sets, so the expected values below can be joined with | and compared directly
// with what an observer receives.
constexpr DocumentChanges kHeights = DocumentChange::Heights;
constexpr DocumentChanges kObjects = DocumentChange::Objects;
constexpr DocumentChanges kSettings = DocumentChange::Settings;

// Keeps each notification as its own entry, so the size of `told` counts the calls and the entries
// show what each one reported.
class RecordingObserver final : public DocumentObserver {
  public:
    void documentChanged(DocumentChanges changes) override { told.push_back(changes); }
    std::vector<DocumentChanges> told;
};

// Hills, two objects (one without a mesh), a water level.
void MakeDocument(LandscapeDocument& doc) {
    // Heights run from 0 to 299, for example 7 at (1, 0) and 299 at (2, 95). The highest lies
    // above 255, so normalising really alters the grid.
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) doc.height(x, y) = static_cast<float>((x * 7 + y * 3) % 300);
    doc.AddObject();
    doc.Objects[1].meshFile = "tree.x";
    doc.Objects[1].x = 100.0f;
    doc.AddObject();
    doc.Settings.WaterLevel = 12.0f;
}

// The change also receives the test's temporary folder, which the save and open cases need; the
// other lambdas take it as an unnamed `auto&` and ignore it.
struct ChangeCase {
    const char* name;
    std::function<void(LandscapeDocument&, const std::filesystem::path&)> change;
    DocumentChanges told; // empty: nothing is told
};

class DocumentChangesTest : public ::testing::TestWithParam<ChangeCase> {};

// The document is saved before the observer is added. That puts saved.lnd in place for the open
// case and keeps the save's own notification out of the record.
TEST_P(DocumentChangesTest, TellsWhatChangedOnceAfterTheChange) {
    orvalis::testing::TempFolder folder;
    LandscapeDocument doc;
    MakeDocument(doc);
    RecordingHost host;
    ASSERT_TRUE(SaveLandscape(doc, folder.path() / "saved.lnd", host));
    RecordingObserver observer;
    doc.addObserver(observer);
    GetParam().change(doc, folder.path());
    if (GetParam().told.empty()) {
        EXPECT_TRUE(observer.told.empty());
    } else {
        // Stops the test here when the count is wrong, since the next line reads element 0.
        ASSERT_EQ(observer.told.size(), 1u);
        EXPECT_EQ(observer.told[0], GetParam().told);
    }
}

// Each case runs on a fresh document with objects 1 and 2. DeleteObject(1) therefore removes
// something, while DeleteObject(7) finds nothing to remove and must stay silent.
INSTANTIATE_TEST_SUITE_P(
    Calls, DocumentChangesTest,
    ::testing::Values(
        ChangeCase{"TakeUndoSnapshot", [](LandscapeDocument& d, auto&) { d.TakeUndoSnapshot(); }, {}},
        ChangeCase{"RestoreUndoSnapshot", [](LandscapeDocument& d, auto&) { d.RestoreUndoSnapshot(); }, kHeights},
        ChangeCase{"NormaliseHeights", [](LandscapeDocument& d, auto&) { d.NormaliseHeights(); }, kHeights},
        ChangeCase{"RenderHeightMap",
                   [](LandscapeDocument& d, auto&) {
                       RecordingHost host;
                       d.RenderHeightMap(host);
                   },
                   kHeights},
        ChangeCase{"GenerateNormals",
                   [](LandscapeDocument& d, auto&) {
                       RecordingHost host;
                       d.GenerateNormals(host);
                   },
                   kHeights},
        ChangeCase{"NewLandscape",
                   [](LandscapeDocument& d, auto&) {
                       RecordingHost host;
                       d.NewLandscape(host);
                   },
                   kHeights | kObjects},
        ChangeCase{"AddObject", [](LandscapeDocument& d, auto&) { d.AddObject(); }, kObjects},
        ChangeCase{"DeleteObject", [](LandscapeDocument& d, auto&) { d.DeleteObject(1); }, kObjects},
        ChangeCase{"DeleteObjectNotInUse", [](LandscapeDocument& d, auto&) { d.DeleteObject(7); }, {}},
        ChangeCase{"SetSettings",
                   [](LandscapeDocument& d, auto&) {
                       // Edits a copy and hands it back whole, because setSettings is the call
                       // that announces the change.
                       WorldSettings s = d.Settings;
                       s.fogBlue = 200;
                       d.setSettings(s);
                   },
                   kSettings},
        ChangeCase{"SaveLandscape",
                   [](LandscapeDocument& d, const std::filesystem::path& folder) {
                       RecordingHost host;
                       // A save normalises heights and recomputes object ground heights, so both
                       // are reported. It only reads the settings. The steps inside, such as
                       // GenerateNormals with its own scope, must still add up to a single
                       // notification.
                       SaveLandscape(d, folder / "again.lnd", host);
                   },
                   kHeights | kObjects},
        ChangeCase{"OpenLandscape",
                   [](LandscapeDocument& d, const std::filesystem::path& folder) {
                       RecordingHost host;
                       OpenLandscape(d, folder / "saved.lnd", host);
                   },
                   DocumentChanges::All()},
        ChangeCase{"OpenLandscapeThatFails",
                   [](LandscapeDocument& d, const std::filesystem::path& folder) {
                       RecordingHost host;
                       // The document is replaced only after the whole package has been read and
                       // validated, so a missing file must leave observers untold.
                       OpenLandscape(d, folder / "missing.lnd", host);
                   },
                   {}},
        ChangeCase{"DirectWritesInAScope",
                   [](LandscapeDocument& d, auto&) {
                       // The direct height write below announces nothing by itself, so the scope
                       // names Heights up front. AddObject adds Objects to it, and observers are
                       // told once, when `changes` is destroyed at the end of the lambda.
                       const auto changes = d.beginChanges(DocumentChange::Heights);
                       d.height(4, 4) = 9.0f;
                       // AddObject runs before the subscript is applied, so the element is looked
                       // up after the list has grown. The returned number is also the index.
                       d.Objects[d.AddObject()].meshFile = "rock.x";
                       d.RestoreUndoSnapshot();
                   },
                   kHeights | kObjects},
        ChangeCase{"NestedScopes",
                   [](LandscapeDocument& d, auto&) {
                       // Opened without any flags: it reports only what is gathered while it
                       // lives.
                       const auto outer = d.beginChanges();
                       {
                           // The inner scope ends first but must not tell anyone. Its Settings
                           // flag passes to the outer scope, which reports it together with the
                           // Objects flag of the later AddObject.
                           const auto inner = d.beginChanges(DocumentChange::Settings);
                           d.Settings.WaterLevel = 3.0f;
                       }
                       d.AddObject();
                   },
                   kSettings | kObjects},
        ChangeCase{"EmptyScope", [](LandscapeDocument& d, auto&) { const auto nothing = d.beginChanges(); }, {}}),
    orvalis::testing::ByNameMember());

// Observers belong to the document object they were added to, not to its contents, and adding one
// twice must not make it hear twice.
TEST(DocumentObservers, HearNothingOnceRemovedAndStayWithTheirDocument) {
    LandscapeDocument doc;
    RecordingObserver kept, removed;
    doc.addObserver(kept);
    doc.addObserver(removed);
    doc.addObserver(kept); // once only
    doc.removeObserver(removed);
    doc.AddObject();
    EXPECT_EQ(kept.told.size(), 1u);
    EXPECT_TRUE(removed.told.empty());

    // A document's contents moved elsewhere take no observers along; the old object keeps them.
    LandscapeDocument other;
    // `other` has no observers of its own and takes none from `doc`, so the AddObject below
    // reaches nobody and the count stays at 1.
    other = std::move(doc);
    other.AddObject();
    EXPECT_EQ(kept.told.size(), 1u);
    // Gives the moved-from document fresh contents before it is used again. Its observer list
    // survives this assignment too, so the next AddObject brings the count to 2.
    doc = LandscapeDocument();
    doc.AddObject();
    EXPECT_EQ(kept.told.size(), 2u);
}

// An observer that stops another while being told: the other is not told afterwards.
TEST(DocumentObservers, MayStopObservingWhileTold) {
    LandscapeDocument doc;
    RecordingObserver second;
    // Both pointers start null and must be set before the first change, because documentChanged
    // dereferences them.
    struct Stopper final : DocumentObserver {
        LandscapeDocument* doc = nullptr;
        DocumentObserver* other = nullptr;
        void documentChanged(DocumentChanges) override { doc->removeObserver(*other); }
    } first;
    first.doc = &doc;
    first.other = &second;
    // The order matters: `first` has to be told before `second`, or `second` would already have
    // its notification by the time it is removed.
    doc.addObserver(first);
    doc.addObserver(second);
    doc.AddObject();
    EXPECT_TRUE(second.told.empty());
}

} // namespace
} // namespace orvalis::editor

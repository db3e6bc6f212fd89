// Every command of the window that changes the landscape tells the document's listeners what it
// changed, so whatever follows the document (the 3D view) sees it without being told by hand.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/ChangeLog.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/ui/ObjectPanel.h"

using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {

using Lines = std::vector<std::string>;

// What each line told of, without the heights' region (a brush touches only part of the grid).
Lines Kinds(const Lines& lines) {
    // The space in the prefix belongs to the match: a line with a region after "heights " is cut
    // to the bare word, while others, such as the texture folder with its name, stay whole.
    Lines kinds;
    for (const std::string& line : lines) kinds.push_back(line.starts_with("heights ") ? "heights" : line);
    return kinds;
}

// The lines once each, in the order first told.
Lines Distinct(const Lines& lines) {
    // Heights, objects, heights becomes heights, objects. A linear search is enough for the few
    // lines a command leaves.
    Lines distinct;
    for (const std::string& line : lines)
        if (std::find(distinct.begin(), distinct.end(), line) == distinct.end()) distinct.push_back(line);
    return distinct;
}

// A failed QVERIFY returns from this helper alone; the calling command carries on, but the test is
// already marked as failed.
void SelectLine(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
    found.first()->setSelected(true);
}
// The object list is a QListView without items of its own, so it goes through the fixture's helper
// instead of findItems().
void SelectLine(QListView* view, const QString& text) { QVERIFY(SelectViewLine(view, text)); }

// One row of the test: how to drive a command and what the listeners must hear from it. An empty
// `told` demands silence.
struct Command {
    const char* name;
    // Runs the command through the window, with the script answering its boxes and dialogs.
    std::function<void(WindowFixture&, ModalScript&)> run;
    Lines told; // what the listeners hear, each once, in this order
    bool once;  // each told in one notification, however long the command ran
};

const std::string kHeights = "heights", kObjects = "objects", kSettings = "settings";

// Built on the first call and kept, so the references and name pointers handed out stay valid for
// the whole run. Both the data function and the test index into this one table.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"apply",
         [](WindowFixture& f, ModalScript&) {
             // 200 iterations must still reach the listeners as a single heights line, which
             // `once` checks.
             Named<QListWidget>(&f.window(), "lstType")->setCurrentRow(2); // Sharp Spherical
             Named<QSlider>(&f.window(), "sldIterations")->setValue(200);
             Named<QPushButton>(&f.window(), "cmdApply")->click();
         },
         {kHeights},
         true},
        {"undo",
         [](WindowFixture& f, ModalScript& script) {
             // The answer is queued before the trigger, because the question comes up while
             // trigger() is still running.
             script.answerBox(QMessageBox::Yes);
             f.action("&Undo Last Deformation")->trigger();
         },
         {kHeights},
         false},
        {"new",
         [](WindowFixture& f, ModalScript& script) {
             // Settings are missing from the expected lines because New keeps the world settings.
             script.answerBox(QMessageBox::Yes);
             f.action("&New")->trigger();
         },
         {kHeights, kObjects, "texture folder \"\""},
         true},
        {"open",
         [](WindowFixture& f, ModalScript& script) {
             // Discard answers the question about unsaved changes before the file dialog comes up.
             // The package was written by the test's set-up, and the texture folder told of takes
             // its name, "kept".
             script.answerBox(QMessageBox::Discard).chooseFile("kept.lnd");
             f.action("&Open")->trigger();
         },
         {kHeights, kObjects, kSettings, "texture folder \"kept\""},
         true},
        {"save",
         [](WindowFixture& f, ModalScript& script) {
             // Here the file dialog comes first and the message box after the save. Saving also
             // moves the texture folder to the new package's name.
             script.chooseFile("again.lnd").answerBox(QMessageBox::Ok);
             f.action("&Save")->trigger();
         },
         {kHeights, kObjects, "texture folder \"again\""},
         true},
        {"import_heightmap",
         [](WindowFixture& f, ModalScript& script) {
             // The set-up wrote this file with zeros for heights, so the import replaces the
             // sloping ground.
             script.chooseFile("level.r32");
             f.action("&Import Heightmap...")->trigger();
         },
         {kHeights},
         false},
        {"render_height_map",
         [](WindowFixture& f, ModalScript&) { f.action("&Render Height Map")->trigger(); },
         {kHeights},
         true},
        {"world_settings",
         [](WindowFixture& f, ModalScript& script) {
             // Runs when the dialog is up; Command2 is its Apply button, and without that click
             // trigger() would not come back.
             script.then([](QWidget* w) {
                 Named<QSlider>(w, "sldWaterLevel")->setValue(33);
                 Named<QPushButton>(w, "Command2")->click();
             });
             f.action("World Settings")->trigger();
         },
         {kSettings},
         true},
        {"world_settings_cancelled",
         [](WindowFixture& f, ModalScript& script) {
             // Command1 is Cancel. The settings stay as they were, so not one line may be told.
             script.then([](QWidget* w) { Named<QPushButton>(w, "Command1")->click(); });
             f.action("World Settings")->trigger();
         },
         {},
         true},
        {"object_new",
         [](WindowFixture& f, ModalScript&) { Named<QPushButton>(&f.window(), "cmdObjNew")->click(); },
         {kObjects},
         true},
        {"object_delete",
         [](WindowFixture& f, ModalScript&) {
             // The object the set-up added; the list shows it because the set-up refreshed it. The
             // delete button works on the selected line.
             SelectLine(Named<QListView>(&f.window(), "lstObjects"), "Object: 1");
             Named<QPushButton>(&f.window(), "cmdObjDelete")->click();
         },
         {kObjects},
         true},
        {"object_slider",
         [](WindowFixture& f, ModalScript&) {
             SelectLine(Named<QListView>(&f.window(), "lstObjects"), "Object: 1");
             Named<QSlider>(&f.window(), "sldObjPosX")->setValue(321);
         },
         {kObjects},
         true},
        {"object_mesh",
         [](WindowFixture& f, ModalScript&) {
             SelectLine(Named<QListView>(&f.window(), "lstObjects"), "Object: 1");
             // The set-up gave the object "tree.x", so picking "rock.x" is a real change.
             SelectLine(Named<QListWidget>(&f.window(), "File1"), "rock.x");
         },
         {kObjects},
         true},
        {"random_spread",
         [](WindowFixture& f, ModalScript& script) {
             // Fills in and accepts the spread dialog. Objects are expected before heights, and
             // `once` is off, so either may be told repeatedly.
             script.then([](QWidget* w) {
                 Named<QComboBox>(w, "Combo1")->setCurrentText("40");
                 Named<QComboBox>(w, "Combo2")->setCurrentText("250");
                 Named<QPushButton>(w, "OKButton")->click();
             });
             f.action("&Add Random Spread")->trigger();
         },
         {kObjects, kHeights},
         false},
    };
    return commands;
}

} // namespace

// Runs each row of the table against a window of its own, so that no command sees what another one
// changed.
class CommandsNotifyTest : public QObject {
    Q_OBJECT

  private slots:
    void everyCommandTellsWhatItChanged_data() {
        QTest::addColumn<int>("row");
        // Passes the index rather than the Command, since a test column needs a type known to Qt's
        // meta-type system and int already is one.
        for (size_t i = 0; i < Commands().size(); ++i) QTest::newRow(Commands()[i].name) << int(i);
    }

    void everyCommandTellsWhatItChanged() {
        QFETCH(int, row);
        const Command& command = Commands()[static_cast<size_t>(row)];
        WindowFixture f;
        // A landscape to change: raised ground, one object with a mesh, a package and a heightmap.
        QVERIFY(QDir(f.folder()).mkpath("obj"));
        // An empty file will do: the mesh list needs just its name. It has to exist before
        // showMeshFolder() reads the folder.
        QFile mesh(f.folder() + "/obj/rock.x");
        QVERIFY(mesh.open(QIODevice::WriteOnly));
        mesh.close();
        f.window().findChild<ObjectPanel*>()->showMeshFolder(f.path("obj"));
        // Heights from 0 to 199, so that New, Open and the imports have uneven ground to replace.
        WriteHeights(f.document(), [](int x, int y) { return static_cast<float>((x + y) % 200); });
        WriteObject(f.document(), f.document().AddObject(), [](ObjectEntry& o) { o.meshFile = "tree.x"; });
        // Brings the list up to date with the object added directly to the document; the object
        // commands pick "Object: 1" from it.
        f.document().RefreshObjectList(f.window());
        NullEditorHost quiet;
        QVERIFY(SaveLandscape(f.document(), f.path("kept.lnd"), quiet));
        QFile level(f.folder() + "/level.r32");
        QVERIFY(level.open(QIODevice::WriteOnly));
        // Four bytes for each cell, the size of a raw 32-bit float heightmap; the zero bytes read
        // as heights of 0.
        level.write(QByteArray(kCells * 4, '\0'));
        level.close();

        // Starts after the set-up, so the edits above are not counted as the command's.
        ChangeLog log(f.document());
        ModalScript script;
        command.run(f, script);
        // Waits for the scripted answers to be used up before the log is stopped and read.
        ORVALIS_WAIT_FOR_SCRIPT(script);
        log.stop();
        const Lines told = Kinds(log.lines);
        QCOMPARE(Distinct(told), command.told);
        // Compares the full sequence, repeats included: heights, heights passes the line above but
        // fails here.
        if (command.once) QCOMPARE(told, command.told);
    }
};

QTEST_MAIN(CommandsNotifyTest)
#include "CommandsNotifyTest.moc"

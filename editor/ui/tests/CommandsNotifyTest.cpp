// Every command of the window that changes the landscape tells the document's observers what it
// changed, so whatever follows the document (the 3D view) sees it without being told by hand.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <functional>
#include <optional>
#include <vector>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "editor/document/LandscapeFile.h"
#include "editor/ui/ObjectPanel.h"

using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {

class RecordingObserver final : public DocumentObserver {
  public:
    void documentChanged(DocumentChanges changes) override { told.push_back(changes); }
    DocumentChanges all() const {
        DocumentChanges sum;
        for (DocumentChanges c : told) sum |= c;
        return sum;
    }
    std::vector<DocumentChanges> told;
};

void SelectLine(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
    found.first()->setSelected(true);
}
void SelectLine(QListView* view, const QString& text) { QVERIFY(SelectViewLine(view, text)); }

struct Command {
    const char* name;
    // Runs the command through the window, with the script answering its boxes and dialogs.
    std::function<void(WindowFixture&, ModalScript&)> run;
    DocumentChanges told;
    bool once; // told in one notification, however long the command ran
};

const DocumentChanges kHeights = DocumentChange::Heights, kObjects = DocumentChange::Objects,
                      kSettings = DocumentChange::Settings;

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"apply",
         [](WindowFixture& f, ModalScript&) {
             Named<QListWidget>(&f.window(), "lstType")->setCurrentRow(2); // Sharp Spherical
             Named<QSlider>(&f.window(), "sldIterations")->setValue(200);
             Named<QPushButton>(&f.window(), "cmdApply")->click();
         },
         kHeights, true},
        {"undo",
         [](WindowFixture& f, ModalScript& script) {
             script.answerBox(QMessageBox::Yes);
             f.action("&Undo Last Deformation")->trigger();
         },
         kHeights, false},
        {"new",
         [](WindowFixture& f, ModalScript& script) {
             script.answerBox(QMessageBox::Yes);
             f.action("&New")->trigger();
         },
         kHeights | kObjects, true},
        {"open",
         [](WindowFixture& f, ModalScript& script) {
             script.answerBox(QMessageBox::Discard).chooseFile("kept.lnd");
             f.action("&Open")->trigger();
         },
         DocumentChanges::All(), true},
        {"save",
         [](WindowFixture& f, ModalScript& script) {
             script.chooseFile("again.lnd").answerBox(QMessageBox::Ok);
             f.action("&Save")->trigger();
         },
         kHeights | kObjects, true},
        {"import_heightmap",
         [](WindowFixture& f, ModalScript& script) {
             script.chooseFile("level.r32");
             f.action("&Import Heightmap...")->trigger();
         },
         kHeights, false},
        {"render_height_map", [](WindowFixture& f, ModalScript&) { f.action("&Render Height Map")->trigger(); },
         kHeights, true},
        {"world_settings",
         [](WindowFixture& f, ModalScript& script) {
             script.then([](QWidget* w) {
                 Named<QSlider>(w, "sldWaterLevel")->setValue(33);
                 Named<QPushButton>(w, "Command2")->click();
             });
             f.action("World Settings")->trigger();
         },
         kSettings, true},
        {"world_settings_cancelled",
         [](WindowFixture& f, ModalScript& script) {
             script.then([](QWidget* w) { Named<QPushButton>(w, "Command1")->click(); });
             f.action("World Settings")->trigger();
         },
         {},
         true},
        {"object_new", [](WindowFixture& f, ModalScript&) { Named<QPushButton>(&f.window(), "cmdObjNew")->click(); },
         kObjects, true},
        {"object_delete",
         [](WindowFixture& f, ModalScript&) {
             SelectLine(Named<QListView>(&f.window(), "lstObjects"), "Object: 1");
             Named<QPushButton>(&f.window(), "cmdObjDelete")->click();
         },
         kObjects, true},
        {"object_slider",
         [](WindowFixture& f, ModalScript&) {
             SelectLine(Named<QListView>(&f.window(), "lstObjects"), "Object: 1");
             Named<QSlider>(&f.window(), "sldObjPosX")->setValue(321);
         },
         kObjects, true},
        {"object_mesh",
         [](WindowFixture& f, ModalScript&) {
             SelectLine(Named<QListView>(&f.window(), "lstObjects"), "Object: 1");
             SelectLine(Named<QListWidget>(&f.window(), "File1"), "rock.x");
         },
         kObjects, true},
        {"random_spread",
         [](WindowFixture& f, ModalScript& script) {
             script.then([](QWidget* w) {
                 Named<QComboBox>(w, "Combo1")->setCurrentText("40");
                 Named<QComboBox>(w, "Combo2")->setCurrentText("250");
                 Named<QPushButton>(w, "OKButton")->click();
             });
             f.action("&Add Random Spread")->trigger();
         },
         kHeights | kObjects, false},
    };
    return commands;
}

} // namespace

class CommandsNotifyTest : public QObject {
    Q_OBJECT

  private slots:
    void everyCommandTellsWhatItChanged_data() {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < Commands().size(); ++i) QTest::newRow(Commands()[i].name) << int(i);
    }

    void everyCommandTellsWhatItChanged() {
        QFETCH(int, row);
        const Command& command = Commands()[static_cast<size_t>(row)];
        WindowFixture f;
        // A landscape to change: raised ground, one object with a mesh, a package and a heightmap.
        QVERIFY(QDir(f.folder()).mkpath("obj"));
        QFile mesh(f.folder() + "/obj/rock.x");
        QVERIFY(mesh.open(QIODevice::WriteOnly));
        mesh.close();
        f.window().findChild<ObjectPanel*>()->showMeshFolder(f.path("obj"));
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) f.document().height(x, y) = static_cast<float>((x + y) % 200);
        f.document().Objects[f.document().AddObject()].meshFile = "tree.x";
        f.document().RefreshObjectList(f.window());
        NullEditorHost quiet;
        QVERIFY(SaveLandscape(f.document(), f.path("kept.lnd"), quiet));
        QFile level(f.folder() + "/level.r32");
        QVERIFY(level.open(QIODevice::WriteOnly));
        level.write(QByteArray(kCells * 4, '\0'));
        level.close();

        RecordingObserver observer;
        f.document().addObserver(observer);
        ModalScript script;
        command.run(f, script);
        ORVALIS_WAIT_FOR_SCRIPT(script);
        f.document().removeObserver(observer);
        QVERIFY2(observer.all() == command.told, command.name);
        if (command.once && !command.told.empty()) QCOMPARE(observer.told.size(), size_t(1));
    }
};

QTEST_MAIN(CommandsNotifyTest)
#include "CommandsNotifyTest.moc"

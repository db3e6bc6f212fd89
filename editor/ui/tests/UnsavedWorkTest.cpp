// Work the editor keeps: the unsaved-changes prompt of closing and Open, the title's mark, File >
// Recent, packages opened without a dialog, the file dialogs' places and what Save tells about
// the viewer.
#include <QFileDialog>
#include <QtTest>
#include <fstream>
#include <optional>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/ui/EditorApplication.h"
#include "editor/ui/RecentFiles.h"

using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {
// The tests drive a real window through its menu actions, while a ModalScript prepared beforehand
// answers the boxes and file dialogs that open on the way and records them for checking. Changes
// are made directly on the document, and the window is then asked about its title, its unsaved
// state or its answer to close(). Packages are told apart by one raised cell in row 0, unsaved
// work by a hill around (250, 250). Each test function gets a new window and program folder, and
// some tests replace them again between cases.
const QString kCaption = QStringLiteral("Orvalis: Landscape Generator");

// Raises the 100 by 100 block from 200 to 299 on both axes to 100. Later checks read (250, 250)
// inside it; the cells that WritePackage marks lie in row 0, well outside.
void RaiseHill(LandscapeDocument& doc) {
    auto changes = doc.beginChanges();
    const GridCells cells = changes.heights({200, 200, 299, 299});
    for (int x = 200; x < 300; ++x)
        for (int y = 200; y < 300; ++y) cells.height(x, y) = 100.0f;
}

// A package written straight through the document's save, with one raised cell telling it apart.
void WritePackage(const std::filesystem::path& path, int mark) {
    LandscapeDocument doc;
    // The mark is the x of the raised cell: a package written with mark 7 reads 255 at (7, 0) and
    // can be recognised there after opening.
    WriteHeight(doc, mark, 0, 255.0f);
    NullEditorHost silent;
    // A failing QVERIFY returns from this helper only; the test is marked as failed but its caller
    // runs on.
    QVERIFY(SaveLandscape(doc, path, silent));
}

// Makes the file and its missing parent folders. One byte is enough, since the tests using it
// depend on the file being there and not on a readable picture.
void Touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}
} // namespace

class UnsavedWorkTest : public QObject {
    Q_OBJECT
    std::optional<WindowFixture> f;

    // Saves through the window's Save as `name` in the program folder, answering its message.
    void saveAs(const QString& name) {
        // The script has to be ready before the action is triggered, because the dialogs open
        // inside trigger().
        ModalScript script;
        script.chooseFile(name).answerBox(QMessageBox::Ok);
        f->action("&Save")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
    }

  private slots:
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    void aWindowWithoutChangesClosesAtOnce() {
        f->window().show();
        // An empty script answers nothing, so a question asked by mistake would show up in its
        // list of boxes.
        ModalScript none;
        QVERIFY(f->window().close());
        ORVALIS_WAIT_FOR_SCRIPT(none);
        QVERIFY(none.boxes().empty());
    }

    void closingWithChangesAsksAndFollowsTheAnswer() {
        const struct {
            QMessageBox::StandardButton answer;
            bool closes;
        } rows[] = {{QMessageBox::Cancel, false}, {QMessageBox::Discard, true}};
        for (const auto& row : rows) {
            // Replaces the window that init() made, so the second row does not start from the
            // changed window that the cancelled first row left open.
            f.emplace();
            f->window().show();
            RaiseHill(f->document());
            ModalScript script;
            script.answerBox(row.answer);
            // close() reports whether the window accepted: false after Cancel, true after Discard.
            QCOMPARE(f->window().close(), row.closes);
            ORVALIS_WAIT_FOR_SCRIPT(script);
            QCOMPARE(script.boxes().at(0).text, QString("Save changes to Untitled?"));
            QCOMPARE(script.boxes().at(0).buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            QCOMPARE(f->window().isVisible(), !row.closes);
        }
    }

    void savingFromTheCloseQuestionWritesThePackageFirst() {
        f->window().show();
        RaiseHill(f->document());
        ModalScript cancelled;
        // Choosing Save is not enough to close. The file dialog that follows is cancelled, so the
        // changes are still unsaved and close() must return false.
        cancelled.answerBox(QMessageBox::Save).cancelDialog();
        QVERIFY(!f->window().close()); // no package written: the window stays
        ORVALIS_WAIT_FOR_SCRIPT(cancelled);
        QVERIFY(f->window().hasUnsavedChanges());

        ModalScript saved;
        // The answers are used in the order the window asks: the question about changes, the file
        // name, then the message that the save succeeded.
        saved.answerBox(QMessageBox::Save).chooseFile("kept").answerBox(QMessageBox::Ok);
        QVERIFY(f->window().close());
        ORVALIS_WAIT_FOR_SCRIPT(saved);
        QVERIFY(saved.fileDialogs().at(0).startsWith("Save|"));
        QVERIFY(std::filesystem::exists(f->path("kept.lnd")));
        QVERIFY(!f->window().hasUnsavedChanges());
    }

    void quitAsksOnlyItsOwnQuestion() {
        f->window().show();
        RaiseHill(f->document());
        ModalScript script;
        script.answerBox(QMessageBox::Yes);
        f->action("&Quit")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        // Quit closes a window with unsaved changes, yet the usual Save, Discard or Cancel
        // question must not follow its own; a second box would make the count 2.
        QCOMPARE(script.boxes().size(), size_t(1));
        QVERIFY(!f->window().isVisible());
    }

    void openAsksAboutChangesFirst() {
        WritePackage(f->path("other.lnd"), 7);
        // Gives the window a package name and a state without changes, which the next step relies
        // on.
        saveAs("mine");
        ModalScript unchanged; // nothing to lose: straight to the dialog
        unchanged.cancelDialog();
        f->action("&Open")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(unchanged);
        QVERIFY(unchanged.boxes().empty());

        RaiseHill(f->document());
        ModalScript cancelled;
        cancelled.answerBox(QMessageBox::Cancel);
        f->action("&Open")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(cancelled);
        QCOMPARE(cancelled.boxes().at(0).text, QString("Save changes to mine.lnd?"));
        // Cancel has to stop the command before its file dialog; the hill checked next shows that
        // the document was not touched either.
        QVERIFY(cancelled.fileDialogs().isEmpty());
        QCOMPARE(f->document().height(250, 250), 100.0f);

        ModalScript discarded;
        discarded.answerBox(QMessageBox::Discard).chooseFile("other.lnd");
        f->action("&Open")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(discarded);
        // Together these two heights show a full replacement: the mark of other.lnd has arrived
        // and the hill has gone.
        QCOMPARE(f->document().height(7, 0), 255.0f);
        QCOMPARE(f->document().height(250, 250), 0.0f);
        QVERIFY(!f->window().hasUnsavedChanges());

        RaiseHill(f->document());
        ModalScript saved;
        // Two file dialogs follow each other here. The first names the package to save, the
        // second, after the success message, the one to open; swapping them would save over
        // mine.lnd.
        saved.answerBox(QMessageBox::Save).chooseFile("hill").answerBox(QMessageBox::Ok).chooseFile("mine.lnd");
        f->action("&Open")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(saved);
        LandscapeDocument reread;
        NullEditorHost silent;
        QVERIFY(OpenLandscape(reread, f->path("hill.lnd"), silent));
        QCOMPARE(reread.height(250, 250), 100.0f); // the hill, below the opened 255
        QCOMPARE(f->window().packagePath().filename().string(), std::string("mine.lnd"));
    }

    void everyKindOfChangeCountsAndARedrawDoesNot() {
        // Rendering redraws the picture from the heights and must leave the document unchanged in
        // the window's eyes.
        f->action("&Render Height Map")->trigger();
        QVERIFY(!f->window().hasUnsavedChanges());
        const std::function<void(LandscapeDocument&)> changes[] = {
            [](LandscapeDocument& doc) { RaiseHill(doc); }, [](LandscapeDocument& doc) { (void)doc.AddObject(); },
            [](LandscapeDocument& doc) {
                WorldSettings settings = doc.Settings();
                settings.WaterLevel = 9;
                doc.setSettings(settings);
            }};
        for (const auto& change : changes) {
            // A new window for each kind of change; otherwise the first one would leave the window
            // changed and the later checks would pass without testing anything.
            f.emplace();
            change(f->document());
            QVERIFY(f->window().hasUnsavedChanges());
        }
    }

    void theTitleNamesThePackageAndMarksChanges() {
        QCOMPARE(f->window().windowTitle(), kCaption);
        RaiseHill(f->document());
        QCOMPARE(f->window().windowTitle(), "*" + kCaption);
        saveAs("hills");
        // Saving both puts the file name in front and takes the star away; the object added next
        // brings the star back before the name.
        QCOMPARE(f->window().windowTitle(), "hills.lnd - " + kCaption);
        (void)f->document().AddObject();
        QCOMPARE(f->window().windowTitle(), "*hills.lnd - " + kCaption);
        ModalScript script;
        script.answerBox(QMessageBox::Yes);
        f->action("&New")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(f->window().windowTitle(), kCaption);
    }

    void recentListsTheLastEightAndKeepsThem() {
        QTemporaryDir state;
        const std::filesystem::path settings = (state.path() + "/ridgewright.ini").toStdString();
        {
            // The settings file lies in its own temporary folder and is handed to both windows, so
            // the second can find the list the first one left. The recovery folder stays empty.
            EditorWindow window(f->folder().toStdString(), {settings, {}});
            QAction* recent = nullptr;
            for (QAction* action : window.menuBar()->actions().first()->menu()->actions())
                if (action->text() == "&Recent") recent = action;
            QVERIFY(recent && !recent->isEnabled()); // nothing opened yet
            // Nine packages for a list of eight: p0 is the one pushed out, and p8, opened last,
            // stands first. Package p6 gets mark 7, which is read back at the end.
            for (int i = 0; i < 9; ++i) {
                const auto path = f->path(QString("p%1.lnd").arg(i));
                WritePackage(path, i + 1);
                QVERIFY(window.openPackage(path));
            }
            QCOMPARE(window.recentFiles().paths().size(), 8);
            QVERIFY(recent->isEnabled());
            QCOMPARE(window.recentFiles().paths().first(), QString::fromStdString(f->path("p8.lnd").string()));
        }
        // Removed between the two windows, so that the second one lists a path whose file no
        // longer exists.
        std::filesystem::remove(f->path("p5.lnd"));
        EditorWindow again(f->folder().toStdString(), {settings, {}});
        QMenu* recent = nullptr;
        for (QAction* action : again.menuBar()->actions().first()->menu()->actions())
            if (action->text() == "&Recent") recent = action->menu();
        QVERIFY(recent);
        // The signal is sent by hand because the menu is never popped up here; it stands for the
        // moment a user opens it.
        emit recent->aboutToShow();
        const QList<QAction*> entries = recent->actions();
        QCOMPARE(entries.size(), 8);
        for (int i = 0; i < 8; ++i) {
            // Newest first: entry 0 is p8, entry 3 is the removed p5 and entry 7 is p1.
            const QString path = QString::fromStdString(f->path(QString("p%1.lnd").arg(8 - i)).string());
            QCOMPARE(entries[i]->data().toString(), path);
            QCOMPARE(entries[i]->isEnabled(), 8 - i != 5); // a missing package is shown disabled
        }
        // Entry 2 is p6, so its mark is expected at (7, 0). Opening it from the list also moves it
        // to the front.
        entries[2]->trigger();
        QCOMPARE(again.document().height(7, 0), 255.0f);
        QCOMPARE(again.recentFiles().paths().first(), QString::fromStdString(f->path("p6.lnd").string()));
    }

    void aPackageNamedOnTheCommandLineOpens() {
        // One argument naming a package counts, with the extension in either case and with blanks
        // in the path. Options, other extensions, no argument or two packages do not.
        const struct {
            QStringList arguments;
            bool package;
        } rows[] = {{{"ridgewright", "hills.lnd"}, true},         {{"ridgewright", "/tmp/a b.LND"}, true},
                    {{"ridgewright", "script.txt"}, false},       {{"ridgewright"}, false},
                    {{"ridgewright", "--batch", "x.rws"}, false}, {{"ridgewright", "--help"}, false},
                    {{"ridgewright", "a.lnd", "b.lnd"}, false}};
        for (const auto& row : rows) {
            // Owns the characters the pointers in argv refer to, so it has to live until the call
            // is over. It is filled completely before the first pointer is taken.
            std::vector<QByteArray> bytes;
            std::vector<char*> argv;
            for (const QString& a : row.arguments) bytes.push_back(a.toLocal8Bit());
            for (QByteArray& b : bytes) argv.push_back(b.data());
            QCOMPARE(IsPackageArgument(int(argv.size()), argv.data()), row.package);
        }
        WritePackage(f->path("hills.lnd"), 3);
        // The same package under another extension: the name no longer tells what it is, so only
        // the contents can make the call below succeed.
        std::filesystem::copy_file(f->path("hills.lnd"), f->path("hills.zip"));
        QByteArray zip = QFile::encodeName(f->folder() + "/hills.zip");
        QByteArray program("ridgewright");
        char* byContents[] = {program.data(), zip.data()};
        QVERIFY(IsPackageArgument(2, byContents));
        QVERIFY(f->window().openPackage(f->path("hills.lnd")));
        QCOMPARE(f->document().height(3, 0), 255.0f);
        QCOMPARE(f->window().windowTitle(), "hills.lnd - " + kCaption);

        ModalScript missing;
        missing.answerBox(QMessageBox::Ok);
        QVERIFY(!f->window().openPackage(f->path("none.lnd")));
        ORVALIS_WAIT_FOR_SCRIPT(missing);
        QVERIFY(missing.boxes().at(0).text.startsWith("An error occured whilst Loading"));
        // A failed open must leave the current package in place, name included.
        QCOMPARE(f->window().windowTitle(), "hills.lnd - " + kCaption);
    }

    void fileDialogsListTheLandscapeFolder() {
        // Created before the dialogs open, so the folder is there when they put their list of
        // places together.
        std::filesystem::create_directory(f->path("hmp"));
        const QUrl landscapes = QUrl::fromLocalFile(QString::fromStdString(f->path("hmp").string()));
        for (const char* command : {"&Open", "&Save"}) {
            ModalScript script;
            QList<QUrl> places;
            script.then([&](QWidget* widget) {
                // Were another kind of widget to open, the list would stay empty and the check
                // below would fail naming the command. Closing the widget ends the command without
                // a file.
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (dialog) places = dialog->sidebarUrls();
                widget->close();
            });
            f->action(command)->trigger();
            ORVALIS_WAIT_FOR_SCRIPT(script);
            QVERIFY2(places.contains(landscapes), command);
        }
    }

    void saveSaysWhereTheViewerLooksAndWhatItLacks() {
        saveAs("outside");
        ModalScript first;
        // The name exists from the save above, so one more box comes first and is answered with
        // Yes. The message to check is therefore box 1, not box 0.
        first.chooseFile("outside").answerBox(QMessageBox::Yes).answerBox(QMessageBox::Ok);
        f->action("&Save")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(first);
        const QString told = first.boxes().at(1).text;
        QVERIFY2(told.startsWith("File was saved successfully\n\n"), qPrintable(told));
        QVERIFY2(told.contains("The viewer lists the packages in " +
                               QDir::toNativeSeparators(QString::fromStdString(f->path("hmp").string()))),
                 qPrintable(told));
        // The tile folder takes its name from the package, here outside; 256 is the full grid of
        // 16 by 16 tiles.
        QVERIFY2(told.contains("texture tiles in tex/outside/: 0 of 256"), qPrintable(told));
        QVERIFY2(told.contains("a sky texture name for 270-360°"), qPrintable(told));

        // Everything there, saved where the viewer looks: the Part's message alone.
        std::filesystem::create_directory(f->path("hmp"));
        WorldSettings settings = f->document().Settings();
        // The four names cover a quarter turn each, in order, so index 2, c.tga, belongs to
        // 180-270°.
        settings.SkyTextureNames = {"a.tga", "b.tga", "c.tga", "d.tga"};
        for (const auto& sky : settings.SkyTextureNames) Touch(f->path("tex/" + QString::fromStdString(sky)));
        f->document().setSettings(settings);
        // Numbers are padded to two digits: column 3 and row 11 give TextureMap03-11.bmp. The
        // folder has to be called ready, like the package saved below.
        for (int column = 0; column < 16; ++column)
            for (int row = 0; row < 16; ++row)
                Touch(f->path(QString("tex/ready/TextureMap%1-%2.bmp")
                                  .arg(column, 2, 10, QChar('0'))
                                  .arg(row, 2, 10, QChar('0'))));
        ModalScript ready;
        ready.chooseFile("hmp/ready").answerBox(QMessageBox::Ok);
        f->action("&Save")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(ready);
        QCOMPARE(ready.boxes().at(0).text, QString("File was saved successfully"));

        // One missing file is enough to bring the list back, and it must name that file alone.
        // Saving onto hmp/ready again also brings back the extra box.
        std::filesystem::remove(f->path("tex/c.tga"));
        ModalScript lacking;
        lacking.chooseFile("hmp/ready").answerBox(QMessageBox::Yes).answerBox(QMessageBox::Ok);
        f->action("&Save")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(lacking);
        QCOMPARE(lacking.boxes().at(1).text, QString("File was saved successfully\n\nThe viewer will not show this "
                                                     "world until it has:\n• the sky texture tex/c.tga for 180-270°"));
    }
};

QTEST_MAIN(UnsavedWorkTest)
#include "UnsavedWorkTest.moc"

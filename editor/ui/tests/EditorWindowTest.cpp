// The editor window: layout, menus, modes, sliders, readout, and the File/Edit/Landscape commands.
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>
#include <optional>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "editor/document/tests/DocumentEdits.h"

using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {
// 51 is 0x33 and 153 is 0x99; the leading ff is the opaque alpha that QImage::pixel() gives for an
// image without transparency.
constexpr QRgb kStartColour = 0xff333399; // RGB(51, 51, 153)

// An exact match of each pixel. An image without pixels counts as uniform, so a test that depends
// on the picture being there has to check its size as well.
bool Uniform(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour) return false;
    return true;
}

// sendEvent() delivers the move before it returns, so the caller can read the coordinate labels
// straight away. No button is held, which makes it a plain hover.
void MoveMouseOver(QWidget* widget, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Changes the document through the same controls a user has. Variation 400 means 100 meters, at a
// quarter meter a step, and the radius slider counts whole meters. The preview is not redrawn by
// this, and the landscape is left with unsaved changes.
void RaiseSomeTerrain(WindowFixture& f) {
    auto* types = Named<QListWidget>(&f.window(), "lstType");
    types->setCurrentRow(2); // Sharp Spherical
    Named<QSlider>(&f.window(), "sldIterations")->setValue(30);
    Named<QSlider>(&f.window(), "sldVariation")->setValue(400);
    Named<QSlider>(&f.window(), "sldRadius")->setValue(60);
    Named<QPushButton>(&f.window(), "cmdApply")->click();
}
} // namespace

// Drives the real window through its named controls and actions. Boxes and dialogs are answered by
// a ModalScript, which has to be filled before the action that opens them, because trigger() does
// not return while a modal dialog is up.
class EditorWindowTest : public QObject {
    Q_OBJECT
    std::optional<WindowFixture> f;

  private slots:
    // Qt Test calls init() before and cleanup() after each test function, so each one starts with
    // a new window and document. The optional allows the fixture to be rebuilt in place.
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    void startupPictureIsUniformBlue() {
        const QImage& picture = f->window().previewImage();
        // Checked before the colour, because Uniform() would accept an empty image.
        QCOMPARE(picture.size(), QSize(500, 500));
        QVERIFY(Uniform(picture, kStartColour));
    }

    void windowHasFixedLayout() {
        EditorWindow& w = f->window();
        QCOMPARE(w.windowTitle(), QString("Orvalis: Landscape Generator"));
        QCOMPARE(w.centralWidget()->size(), QSize(716, 522));
        w.show();
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        // Frame1, Frame3 and Frame4 share one rectangle on purpose: they are the panels of the
        // three modes, and one of them shows at a time.
        const struct {
            const char* name;
            QRect geometry;
        } places[] = {{"Picture1", {0, 0, 504, 504}},
                      {"Frame1", {512, 0, 201, 417}},
                      {"Frame3", {512, 0, 201, 417}},
                      {"Frame4", {512, 0, 201, 417}},
                      {"Frame2", {512, 432, 201, 81}}};
        for (const auto& place : places) QCOMPARE(Named<QWidget>(&w, place.name)->geometry(), place.geometry);
        auto* bar = Named<QWidget>(&w, "Shape1");
        // Directly below the picture, whose 504 rows end at 503, with one row between them.
        QCOMPARE(bar->pos(), QPoint(0, 505));
        QCOMPARE(bar->height(), 16);
        QVERIFY(bar->isHidden()); // width 0 at rest
    }

    void everyControlIsNamed() {
        const char* names[] = {"lstType",        "sldIterations", "lblIterations", "sldVariation", "lblVariation",
                               "sldSmooth",      "lblSmooth",     "sldRadius",     "lblRadius",    "cmdApply",
                               "lblXCoord",      "lblYCoord",     "lblHeight",     "imgPalette0",  "imgPalette5",
                               "lstObjects",     "cmdObjNew",     "cmdObjDelete",  "sldObjPosX",   "lblObjX",
                               "sldObjPosY",     "lblObjY",       "sldObjScale",   "lblObjScale",  "File1",
                               "txtObjFileName", "cmdObjRefresh", "Frame5"};
        // The name goes along as the message, so a failure tells which control is missing.
        for (const char* name : names) QVERIFY2(Named<QWidget>(&f->window(), name), name);
        // The texts before the mouse has been over the picture. The comparison is exact, including
        // the space at the end of "Height = ".
        QCOMPARE(Named<QLabel>(&f->window(), "lblXCoord")->text(), QString("X Coord ="));
        QCOMPARE(Named<QLabel>(&f->window(), "lblHeight")->text(), QString("Height = "));
    }

    void menusHaveCaptionsAndShortcuts() {
        const struct {
            const char* caption;
            const char* shortcut;
        } items[] = {{"&New", "Ctrl+N"},
                     {"&Open", "Ctrl+O"},
                     {"&Save", "Ctrl+S"},
                     {"&Import Heightmap...", ""},
                     {"&Export Heightmap...", ""},
                     {"&Quit", "Ctrl+Q"},
                     {"&Undo Last Deformation", "Ctrl+Z"},
                     {"&Object Edit", "F1"},
                     {"&Texture Edit", "F2"},
                     {"&Height Edit", "F3"},
                     {"World Settings", "Ctrl+W"},
                     {"&Render Height Map", "Ctrl+R"},
                     {"Render &Texture Map", "Ctrl+T"},
                     {"&Add Random Spread", "Ctrl+A"}};
        for (const auto& item : items) {
            QAction* a = f->action(item.caption);
            QVERIFY2(a, item.caption);
            // An empty string makes an empty key sequence, so the two heightmap items are checked
            // to have no shortcut.
            QCOMPARE(a->shortcut(), QKeySequence(item.shortcut));
        }
        QStringList menus;
        // Menu order counts as well as the captions.
        for (QAction* a : f->window().menuBar()->actions()) menus << a->text();
        QCOMPARE(menus, QStringList({"&File", "&Edit", "&Landscape", "&Objects"}));
        // Height Edit is the mode the window starts in.
        QVERIFY(f->action("&Height Edit")->isChecked());
    }

    void modesSwapPanelsAndCheckMark() {
        // Texture Edit comes twice in a row at the end: choosing the current mode again must
        // neither clear its check mark nor hide its panel.
        const struct {
            const char* item;
            const char* panel;
        } modes[] = {{"&Object Edit", "Frame3"},
                     {"&Texture Edit", "Frame4"},
                     {"&Height Edit", "Frame1"},
                     {"&Texture Edit", "Frame4"},
                     {"&Texture Edit", "Frame4"}};
        for (const auto& mode : modes) {
            f->action(mode.item)->trigger();
            // isHidden() is asked because the window is not shown in this test; isVisible() would
            // be false for each panel, whatever the mode.
            for (const char* panel : {"Frame1", "Frame3", "Frame4"})
                QCOMPARE(Named<QWidget>(&f->window(), panel)->isHidden(), QString(panel) != mode.panel);
            for (const char* item : {"&Object Edit", "&Texture Edit", "&Height Edit"})
                QCOMPARE(f->action(item)->isChecked(), QString(item) == mode.item);
        }
    }

    void sliderLabelsUseShortestNumbers() {
        // Variation and the object positions count quarter meters, so 50 reads 12.5. Scale is 0.2
        // times the value plus one: 0 gives 0.2x, 4 gives 1x and 9 gives 2x. Whole results carry
        // no decimal point.
        const struct {
            const char* slider;
            const char* label;
            int value;
            const char* text;
        } rows[] = {{"sldIterations", "lblIterations", 1, "1 Iteration[s]"},
                    {"sldIterations", "lblIterations", 1000, "1000 Iteration[s]"},
                    {"sldVariation", "lblVariation", 1, "0.25 meter[s]"},
                    {"sldVariation", "lblVariation", 50, "12.5 meter[s]"},
                    {"sldVariation", "lblVariation", 1000, "250 meter[s]"},
                    {"sldSmooth", "lblSmooth", 30, "30% Smoothness"},
                    {"sldRadius", "lblRadius", 250, "250 meter[s]"},
                    {"sldRadius", "lblRadius", 0, "0 meter[s]"},
                    {"sldObjPosX", "lblObjX", 50, "12.5m"},
                    {"sldObjPosY", "lblObjY", 2000, "500m"},
                    {"sldObjScale", "lblObjScale", 0, "0.2x"},
                    {"sldObjScale", "lblObjScale", 6, "1.4x"},
                    {"sldObjScale", "lblObjScale", 9, "2x"},
                    {"sldObjScale", "lblObjScale", 4, "1x"}};
        // Read before a slider moves, to show that the labels are right at the start and not just
        // after a change.
        QCOMPARE(Named<QLabel>(&f->window(), "lblVariation")->text(), QString("0.25 meter[s]"));
        QCOMPARE(Named<QLabel>(&f->window(), "lblObjScale")->text(), QString("1x"));
        for (const auto& row : rows) {
            auto* slider = Named<QSlider>(&f->window(), row.slider);
            // Moves to another value first, since setting a slider to the value it already has
            // sends no signal and would leave the label untested. A row that tests the minimum
            // starts from the maximum instead.
            slider->setValue(slider->minimum() == row.value ? slider->maximum() : slider->minimum());
            slider->setValue(row.value);
            QCOMPARE(Named<QLabel>(&f->window(), row.label)->text(), QString(row.text));
        }
    }

    void modifierSlidersFollowTheList() {
        // iterations, smoothness, radius; variation is always on
        const bool table[13][3] = {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                   {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}};
        // Row numbers in the list are the indexes of the table, so a modifier added or moved
        // shifts the rows after it. The count and the name at row 11 are checked first to catch
        // that.
        auto* types = Named<QListWidget>(&f->window(), "lstType");
        QCOMPARE(types->count(), 13);
        QCOMPARE(types->item(11)->text(), QString("FIR smooth"));
        QCOMPARE(types->currentRow(), 0);
        for (int row = 0; row < 13; ++row) {
            // Changing the row is enough to switch the sliders on or off; Apply is not needed.
            types->setCurrentRow(row);
            QCOMPARE(Named<QSlider>(&f->window(), "sldIterations")->isEnabled(), table[row][0]);
            QCOMPARE(Named<QSlider>(&f->window(), "sldSmooth")->isEnabled(), table[row][1]);
            QCOMPARE(Named<QSlider>(&f->window(), "sldRadius")->isEnabled(), table[row][2]);
            QVERIFY(Named<QSlider>(&f->window(), "sldVariation")->isEnabled());
        }
    }

    void readoutClampsToTheGrid() {
        // Written straight into the document without rendering, so the readout has to take the
        // heights from there and not from the picture's colours.
        WriteHeight(f->document(), 0, 0, 12.5f);
        WriteHeight(f->document(), 499, 499, 1.0f / 3.0f);
        WriteHeight(f->document(), 10, 20, 1e-5f);
        auto* picture = Named<QWidget>(&f->window(), "Picture1");
        // The grid starts 2 pixels inside the widget: 12, 22 reads cell 10, 20. On the frame, 0
        // would give -2 and reads 0, and 503 would give 501 and reads 499. The heights show seven
        // significant digits and the capital E exponent.
        const struct {
            QPointF at;
            const char *x, *y, *height;
        } rows[] = {{{0, 0}, "X Coord = 0", "Y Coord = 0", "Height = 12.5"},
                    {{503, 503}, "X Coord = 499", "Y Coord = 499", "Height = 0.3333333"},
                    {{12, 22}, "X Coord = 10", "Y Coord = 20", "Height = 1E-05"}};
        for (const auto& row : rows) {
            MoveMouseOver(picture, row.at);
            QCOMPARE(Named<QLabel>(&f->window(), "lblXCoord")->text(), QString(row.x));
            QCOMPARE(Named<QLabel>(&f->window(), "lblYCoord")->text(), QString(row.y));
            QCOMPARE(Named<QLabel>(&f->window(), "lblHeight")->text(), QString(row.height));
        }
    }

    void applyThenUndoRestoresThePicture() {
        RaiseSomeTerrain(*f);
        QVERIFY(Uniform(f->window().previewImage(), kStartColour)); // Apply does not redraw
        // The picture has to differ from the start colour here, or the undo below would have
        // nothing to prove.
        f->action("&Render Height Map")->trigger();
        QVERIFY(!Uniform(f->window().previewImage(), kStartColour));

        ModalScript script;
        // One script answers both undos: the first is declined and must leave the picture alone,
        // the second goes through.
        script.answerBox(QMessageBox::No).answerBox(QMessageBox::Yes);
        f->action("&Undo Last Deformation")->trigger();
        QVERIFY(!Uniform(f->window().previewImage(), kStartColour));
        f->action("&Undo Last Deformation")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        // No render command comes before this, so undo has to redraw the picture itself.
        QVERIFY(Uniform(f->window().previewImage(), kStartColour));
        // The second box, from the undo that was accepted.
        const SeenBox& box = script.boxes().at(1);
        QCOMPARE(box.title, QString("Confirmation"));
        QCOMPARE(box.text, QString("Undoing the last landscape deformation will not be undoable, are you sure you "
                                   "want to revert to the previous step?"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    }

    // Undo after Import brings back the landscape from before the import; right after Open it
    // changes nothing, so it never puts old heights under the opened objects and settings.
    void undoAfterImportOrOpenKeepsTheLandscape() {
        RaiseSomeTerrain(*f);
        f->action("&Render Height Map")->trigger();
        // The picture to come back to after the import is undone; it is also what hills.lnd is
        // saved from.
        const QImage raised = f->window().previewImage();
        QVERIFY(!Uniform(raised, kStartColour));

        QFile level(f->folder() + "/level.r32");
        QVERIFY(level.open(QIODevice::WriteOnly));
        const float three = 3.0f;
        // Writes the floats as they lie in memory, one for each cell, with no header.
        for (int i = 0; i < kCells; ++i) level.write(reinterpret_cast<const char*>(&three), sizeof three);
        level.close();
        // The import itself asks nothing after the file is chosen; the Yes belongs to the undo
        // that follows, which is why the script is waited for after both.
        ModalScript import;
        import.chooseFile("level.r32").answerBox(QMessageBox::Yes);
        f->action("&Import Heightmap...")->trigger();
        QCOMPARE(f->document().height(10, 10), 255.0f); // a level landscape, normalised
        f->action("&Undo Last Deformation")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(import);
        // Undo redraws too, so the pictures can be compared without rendering again.
        QCOMPARE(f->window().previewImage(), raised);

        ModalScript save;
        save.chooseFile("hills.lnd").answerBox(QMessageBox::Ok);
        f->action("&Save")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(save);
        // Twice, so that the undo copy is the level landscape Set Height leaves.
        Named<QListWidget>(&f->window(), "lstType")->setCurrentRow(6); // Set Height
        Named<QPushButton>(&f->window(), "cmdApply")->click();
        Named<QPushButton>(&f->window(), "cmdApply")->click();
        ModalScript open;
        // Discard is for the Set Height changes, which were not saved; the final Yes answers the
        // undo question after the file is open.
        open.answerBox(QMessageBox::Discard).chooseFile("hills.lnd").answerBox(QMessageBox::Yes);
        f->action("&Open")->trigger();
        const QImage opened = f->window().previewImage();
        // The opened hills must not look level: if they did, undo could bring back the level copy
        // unnoticed.
        QVERIFY(!Uniform(opened, opened.pixel(0, 0)));
        f->action("&Undo Last Deformation")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(open);
        // The undo was confirmed and still had no effect, so the old copy did not survive Open.
        QCOMPARE(f->window().previewImage(), opened);
    }

    void longOperationsKeepTheWindowLive() {
        auto* types = Named<QListWidget>(&f->window(), "lstType");
        types->setCurrentRow(0); // Sharp Linear sweeps the grid once per iteration
        Named<QSlider>(&f->window(), "sldIterations")->setValue(300);
        auto* bar = Named<QWidget>(&f->window(), "Shape1");
        // Stays -1 if the timer does not get to run during the click, and becomes 0 if it runs
        // while the bar is hidden. Both fail the check below.
        int widthSeen = -1;
        bool applying = true;
        // A zero timer fires as soon as events are processed. The click returns when the modifier
        // is done, so the timer can see `applying` as true just if the modifier processes events
        // on the way.
        QTimer::singleShot(0, [&] {
            if (applying) widthSeen = bar->isHidden() ? 0 : bar->width();
        });
        Named<QPushButton>(&f->window(), "cmdApply")->click();
        applying = false;
        QVERIFY2(widthSeen > 0, "no events were processed while the modifier ran");
        // The bar grows with the progress and may not pass the 500 pixels of the picture.
        QVERIFY(widthSeen <= 500);
        QVERIFY(bar->isHidden());
    }

    void newAsksAndKeepsWorldSettings() {
        RaiseSomeTerrain(*f);
        // Three values that differ from one another, spread over the level, the fog and the sky
        // names, to be found again after New.
        WriteSettings(f->document(), [&](WorldSettings& s) { s.WaterLevel = 12; });
        WriteSettings(f->document(), [&](WorldSettings& s) { s.fogRed = 200; });
        WriteSettings(f->document(), [&](WorldSettings& s) { s.SkyTextureNames[2] = "dusk.bmp"; });
        Named<QPushButton>(&f->window(), "cmdObjNew")->click();

        ModalScript script;
        // Declined first, then accepted, so the same set-up shows both outcomes.
        script.answerBox(QMessageBox::No).answerBox(QMessageBox::Yes);
        f->action("&New")->trigger();
        // After No, the object and the raised ground are still there.
        QCOMPARE(f->document().ObjectCount(), 1);
        QVERIFY(f->document().GetMaxHeight() > 1.0f);
        f->action("&New")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(script.boxes().at(1).title, QString("Confirm"));
        QCOMPARE(script.boxes().at(1).text,
                 QString("Are you sure you want to create a new landscape? All data will be lost"));
        QCOMPARE(f->document().ObjectCount(), 0);
        QCOMPARE(Named<QListView>(&f->window(), "lstObjects")->model()->rowCount(), 0);
        // The small height above zero that a new landscape reports as its maximum.
        QCOMPARE(f->document().GetMaxHeight(), 0.00001f);
        // New clears the ground and the objects but leaves the world settings as they were set
        // above.
        QCOMPARE(f->document().Settings().WaterLevel, 12.0f);
        QCOMPARE(f->document().Settings().fogRed, uint8_t(200));
        QCOMPARE(f->document().Settings().SkyTextureNames[2], std::string("dusk.bmp"));
    }

    void saveAndOpenThroughTheFileDialogs() {
        RaiseSomeTerrain(*f);
        WriteSettings(f->document(), [&](WorldSettings& s) { s.WaterLevel = 20; });
        ModalScript script;
        // Typed without a suffix; the check for hills.lnd below shows that saving adds it.
        script.chooseFile("hills").answerBox(QMessageBox::Ok);
        f->action("&Save")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QVERIFY(std::filesystem::exists(f->path("hills.lnd")));
        QVERIFY(script.boxes().at(0).text.startsWith("File was saved successfully\n\n"));
        QCOMPARE(script.fileDialogs().at(0),
                 "Save|" + QDir(f->folder()).absolutePath() + "|Landscape Files (*.lnd);;All Files (*)");
        // Keeps the heights as they are in memory now, since New is about to clear the document.
        std::vector<float> saved(orvalis::editor::kCells);
        for (int i = 0; i < kCells; ++i) saved[i] = f->document().Landscape()[i].height;

        // New keeps the world settings and leaves nothing unsaved, so Open asks for no save first.
        WriteSettings(f->document(), [&](WorldSettings& s) { s.WaterLevel = 0; });
        ModalScript reset;
        // The Yes is for New; the cancel is for the file dialog that Open brings up.
        reset.answerBox(QMessageBox::Yes).cancelDialog();
        f->action("&New")->trigger();
        f->action("&Open")->trigger(); // cancelled: nothing changes
        ORVALIS_WAIT_FOR_SCRIPT(reset);
        // The package holds 20, so a level still at 0 shows that the cancelled Open read nothing
        // from it.
        QCOMPARE(f->document().Settings().WaterLevel, 0.0f);
        QCOMPARE(f->document().GetMaxHeight(), 0.00001f);

        ModalScript open;
        // No answer is queued for a question about saving: nothing is unsaved at this point.
        open.chooseFile("hills.lnd");
        f->action("&Open")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(open);
        QVERIFY(open.fileDialogs().at(0).startsWith("Load|"));
        QCOMPARE(f->document().Settings().WaterLevel, 20.0f);
        // Heights come back as whole numbers, so 12.4 in memory is compared as 12. Looking at one
        // cell in 997 keeps the test short while still spreading over the grid.
        for (int i = 0; i < kCells; i += 997) QCOMPARE(f->document().Landscape()[i].height, std::nearbyint(saved[i]));
        QVERIFY(!Uniform(f->window().previewImage(), kStartColour));
    }

    void saveAsksBeforeOverwriting() {
        ModalScript first;
        first.chooseFile("flat.lnd").answerBox(QMessageBox::Ok);
        f->action("&Save")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(first);

        ModalScript declined;
        // After No the file dialog comes up again for another name, and the cancel closes it.
        declined.chooseFile("flat.lnd").answerBox(QMessageBox::No).cancelDialog();
        f->action("&Save")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(declined);
        QCOMPARE(declined.boxes().size(), size_t(1)); // the overwrite question, no save message

        ModalScript accepted;
        // Two boxes this time: Yes to overwriting, then OK on the success message.
        accepted.chooseFile("flat.lnd").answerBox(QMessageBox::Yes).answerBox(QMessageBox::Ok);
        f->action("&Save")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(accepted);
        QVERIFY(accepted.boxes().at(1).text.startsWith("File was saved successfully\n\n"));
        // Catches a box or dialog the script had no answer for.
        QCOMPARE(accepted.unexpected(), 0);
    }

    void saveNeedsAnExistingFolder() {
        ModalScript script;
        // The folder "nowhere" does not exist. The message is followed by the file dialog again,
        // which the script cancels to end the save.
        script.chooseFile("nowhere/hills.lnd").answerBox(QMessageBox::Ok).cancelDialog();
        f->action("&Save")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(script.boxes().size(), size_t(1));
        QVERIFY(script.boxes().at(0).text.endsWith("does not exist."));
        // Saving reports the missing folder and does not create it.
        QVERIFY(!std::filesystem::exists(f->path("nowhere")));
    }

    void textureFolderPrompt() {
        ModalScript script;
        QString title, label, answer;
        // The texts are copied out while the prompt is open, because it is gone by the time
        // trigger() returns. A failed QVERIFY in here leaves just the lambda, so the comparisons
        // are made afterwards.
        script.then([&](QWidget* w) {
            auto* input = qobject_cast<QInputDialog*>(w);
            QVERIFY(input);
            title = input->windowTitle();
            label = input->labelText();
            answer = input->textValue();
            input->reject();
        });
        f->action("Render &Texture Map")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(title, QString("Request"));
        QCOMPARE(answer, QString("noname"));
        QCOMPARE(label, QString("Please specify a folder that you want the textures to be saved in, this folder "
                                "must have the same name as the height/world data in order for the game to load "
                                "the textures properly."));
        // Turning the prompt down leaves nothing on disk, not even the parent folder.
        QVERIFY(!std::filesystem::exists(f->path("tex")));
        // No star in front: neither the start nor the cancelled prompt counts as an unsaved
        // change.
        QCOMPARE(f->window().windowTitle(), QString("Orvalis: Landscape Generator"));
    }

    void textureMapWritesItsTiles() {
        // The parent of the folder named in the prompt; the tiles go to "hills" inside it.
        std::filesystem::create_directories(f->path("tex"));
        RaiseSomeTerrain(*f);
        ModalScript script;
        script.then([](QWidget* w) {
            auto* input = qobject_cast<QInputDialog*>(w);
            input->setTextValue("hills");
            input->accept();
        });
        script.answerBox(QMessageBox::Ok);
        f->action("Render &Texture Map")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(script.boxes().at(0).text, QString("Texture Generated Successfully"));
        QCOMPARE(script.boxes().at(0).title, QString("ridgewright"));
        const auto tiles = std::filesystem::directory_iterator(f->path("tex/hills"));
        // Counts the entries of the folder, so a stray file next to the 256 tiles would fail the
        // test as well.
        QCOMPARE(std::distance(begin(tiles), end(tiles)), 256L);
        // Back to the idle caption (marked when the landscape holds unsaved changes).
        QCOMPARE(f->window().windowTitle(),
                 QString(f->window().hasUnsavedChanges() ? "*" : "") + "Orvalis: Landscape Generator");
        QVERIFY(Named<QWidget>(&f->window(), "Shape1")->isHidden());
    }

    // Escape while the texture renders stops it: no tiles, no message, the commands back.
    void textureMapStopsOnEscape() {
        std::filesystem::create_directories(f->path("tex"));
        RaiseSomeTerrain(*f);
        bool busy = false, commandsOff = false;
        ModalScript script;
        script.then([&](QWidget* w) {
            auto* input = qobject_cast<QInputDialog*>(w);
            input->setTextValue("hills");
            // Set before the prompt is accepted, so it fires once the rendering processes events.
            // It looks at the window in the middle of the work and then presses Escape; the flags
            // are checked after the command has returned.
            QTimer::singleShot(0, [&] {
                busy = f->window().busy();
                commandsOff = !f->action("&New")->isEnabled() && !f->action("Render &Texture Map")->isEnabled();
                QTest::keyClick(&f->window(), Qt::Key_Escape);
            });
            input->accept();
        });
        f->action("Render &Texture Map")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QVERIFY(busy);
        QVERIFY(commandsOff);
        // Stopping is silent, so the success message of the full run must not appear.
        QVERIFY(script.boxes().empty());
        // The folder may have been made before the stop, but no tile may be left in it.
        QVERIFY(!std::filesystem::exists(f->path("tex/hills")) || std::filesystem::is_empty(f->path("tex/hills")));
        QVERIFY(!f->window().busy());
        QVERIFY(f->action("&New")->isEnabled());
        // The idle caption again, marked for the terrain raised and not saved.
        QCOMPARE(f->window().windowTitle(), QString("*Orvalis: Landscape Generator"));
    }

    void quitAsksFirst() {
        // Shown here because the test tells the two answers apart by whether the window is still
        // visible.
        f->window().show();
        // Counts the signal over both tries: none after No, exactly one after Yes.
        QSignalSpy quitting(&f->window(), &EditorWindow::quitRequested);
        ModalScript script;
        script.answerBox(QMessageBox::No).answerBox(QMessageBox::Yes);
        f->action("&Quit")->trigger();
        QVERIFY(f->window().isVisible());
        QCOMPARE(quitting.count(), 0);
        f->action("&Quit")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(script.boxes().at(0).text,
                 QString("Are you sure that you want to exit? All unsaved data will be lost."));
        QVERIFY(!f->window().isVisible());
        QCOMPARE(quitting.count(), 1);
    }

    void heightmapExportAndImport() {
        WriteHeight(f->document(), 3, 4, 100.0f);
        // The import scales the landscape so that its highest point is 255. With 255 already in
        // the file the scale is 1, and the 100 at 3, 4 comes back unchanged.
        WriteHeight(f->document(), 7, 8, 255.0f);
        ModalScript out;
        out.chooseFile("terrain.r32");
        f->action("&Export Heightmap...")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(out);
        QVERIFY(std::filesystem::exists(f->path("terrain.r32")));
        QVERIFY(out.fileDialogs().at(0).endsWith("|Heightmaps (*.png *.r32 *.r16 *.tif)"));

        // Cleared after the export, so the 100 found below can come just from the file.
        WriteHeight(f->document(), 3, 4, 0.0f);
        ModalScript in;
        in.chooseFile("terrain.r32");
        f->action("&Import Heightmap...")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(in);
        QCOMPARE(f->document().height(3, 4), 100.0f);
        // Import redraws the picture without a render command.
        QVERIFY(!Uniform(f->window().previewImage(), kStartColour));

        QFile bad(f->folder() + "/short.r32");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Eleven bytes, far too few for a grid of floats, so the import has to refuse the file.
        bad.write("not heights");
        bad.close();
        ModalScript failing;
        failing.chooseFile("short.r32").answerBox(QMessageBox::Ok);
        f->action("&Import Heightmap...")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(failing);
        QCOMPARE(failing.boxes().at(0).title, QString("ridgewright"));
        QCOMPARE(failing.boxes().at(0).icon, QMessageBox::Critical);
        // The height from the good import is still there, so a refused file leaves the landscape
        // alone.
        QCOMPARE(f->document().height(3, 4), 100.0f);
    }
};

QTEST_MAIN(EditorWindowTest)
#include "EditorWindowTest.moc"

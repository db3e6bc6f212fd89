// The world settings dialog: a working copy that reaches the document on Apply only.
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <optional>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "editor/document/tests/DocumentEdits.h"

using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {
// The dialog is opened through its menu action on a document holding known settings, worked
// through its named controls, and the document is then compared with what should have been stored.
// Steps given to a ModalScript run while the dialog is open, so checks on its controls stand
// inside them and checks on the document mostly follow after it has closed. A step has to close
// the dialog or open something the script's next entry answers. Sliders hold whole numbers, which
// makes rounding and limits part of what is tested.
WorldSettings Sample() {
    WorldSettings s;
    // The colour values all differ, so a control wired to the wrong channel shows a wrong number.
    s.fogRed = 10, s.fogGreen = 20, s.fogBlue = 30;
    s.waterAlpha = 40, s.waterRed = 50, s.waterGreen = 60, s.waterBlue = 70;
    s.WaterLevel = 12;
    s.WaterRoughness = 2.5f;
    s.SkyTextureNames = {"north.bmp", "east.bmp", "south.bmp", "west.bmp"};
    return s;
}

// Compares the fields one by one and the numbers exactly. A field added to the settings has to be
// added here too, or the tests would not notice its loss.
bool Same(const WorldSettings& a, const WorldSettings& b) {
    return a.fogRed == b.fogRed && a.fogGreen == b.fogGreen && a.fogBlue == b.fogBlue && a.waterAlpha == b.waterAlpha &&
           a.waterRed == b.waterRed && a.waterGreen == b.waterGreen && a.waterBlue == b.waterBlue &&
           a.WaterLevel == b.WaterLevel && a.WaterRoughness == b.WaterRoughness &&
           a.SkyTextureNames == b.SkyTextureNames;
}

QSlider* Slider(QWidget* w, const char* name) { return Named<QSlider>(w, name); }

// The colour is read from the frame's palette, not from painted pixels, so it does not depend on a
// repaint.
QColor Swatch(QWidget* w, const char* name) { return Named<QFrame>(w, name)->palette().color(QPalette::Window); }
} // namespace

class WorldSettingsDialogTest : public QObject {
    Q_OBJECT
    std::optional<WindowFixture> f;

    // Opens the dialog and waits until `script` has answered everything it opened.
    void withScript(ModalScript& script) {
        f->action("World Settings")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
    }

    // Opens the dialog and hands it to `step`, which must close it.
    void withDialog(const ModalScript::Step& step) {
        ModalScript script;
        script.then(step);
        withScript(script);
    }

  private slots:
    void init() {
        f.emplace();
        // Stored before a dialog opens, because the tests expect its controls to start from these
        // values.
        f->document().setSettings(Sample());
    }
    void cleanup() { f.reset(); }

    void showsTheStoredSettings() {
        withDialog([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("World Settings"));
            QCOMPARE(w->size(), QSize(314, 507));
            QCOMPARE(Slider(w, "sldFogGreen")->value(), 20);
            QCOMPARE(Slider(w, "sldWaterAlpha")->value(), 40);
            QCOMPARE(Slider(w, "sldWaterBlue")->value(), 70);
            QCOMPARE(Slider(w, "sldWaterLevel")->value(), 12);
            // The roughness slider counts in tenths: 2.5 is shown as 25.
            QCOMPARE(Slider(w, "sldWaterRough")->value(), 25);
            QCOMPARE(Named<QLabel>(w, "lblSeaLevel")->text(), QString("12m"));
            QCOMPARE(Swatch(w, "Picture1"), QColor(10, 20, 30));
            QCOMPARE(Swatch(w, "Picture2"), QColor(50, 60, 70));
            QCOMPARE(Named<QLineEdit>(w, "txt180270")->text(), QString("south.bmp"));
            Slider(w, "sldWaterAlpha")->setValue(99); // alpha is not shown
            QCOMPARE(Swatch(w, "Picture2"), QColor(50, 60, 70));
            Slider(w, "sldFogRed")->setValue(255);
            QCOMPARE(Swatch(w, "Picture1"), QColor(255, 20, 30));
            Slider(w, "sldWaterLevel")->setValue(20);
            QCOMPARE(Named<QLabel>(w, "lblSeaLevel")->text(), QString("20m"));
            static_cast<QDialog*>(w)->reject();
        });
    }

    void cancelKeepsEverything() {
        withDialog([](QWidget* w) {
            Slider(w, "sldFogBlue")->setValue(200);
            Slider(w, "sldWaterLevel")->setValue(100);
            Named<QLineEdit>(w, "txt0090")->setText("typed.bmp");
            // This button and the Escape key below are two ways out of the dialog, and neither may
            // let an edit through to the document.
            Named<QPushButton>(w, "Command1")->click();
        });
        QVERIFY(Same(f->document().Settings(), Sample()));
        withDialog([](QWidget* w) {
            Slider(w, "sldFogBlue")->setValue(200);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QVERIFY(Same(f->document().Settings(), Sample()));
    }

    void applyStoresEveryField() {
        withDialog([](QWidget* w) {
            Slider(w, "sldFogBlue")->setValue(200);
            Slider(w, "sldWaterAlpha")->setValue(255);
            Slider(w, "sldWaterLevel")->setValue(254);
            Slider(w, "sldWaterRough")->setValue(37);
            Named<QLineEdit>(w, "txt270360")->setText("typed by hand.tga");
            Named<QPushButton>(w, "Command2")->click();
        });
        WorldSettings expected = Sample();
        expected.fogBlue = 200;
        expected.waterAlpha = 255;
        expected.WaterLevel = 254;
        // The slider's 37 tenths. The comparison is exact, so the dialog has to arrive at the same
        // float as this literal.
        expected.WaterRoughness = 3.7f;
        expected.SkyTextureNames[3] = "typed by hand.tga";
        QVERIFY(Same(f->document().Settings(), expected));
    }

    void enterAppliesUntouchedValues() {
        // A value between two slider steps: 2.46 is 24.6 tenths, the slider takes 25, and applying
        // writes 2.5 although nobody moved it.
        WriteSettings(f->document(), [&](WorldSettings& s) { s.WaterRoughness = 2.46f; });
        withDialog([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
        WorldSettings expected = Sample();
        expected.WaterRoughness = 2.5f; // back to the slider's tenths
        QVERIFY(Same(f->document().Settings(), expected));
    }

    void valuesOutsideTheSlidersAreKeptUnlessApplied() {
        // Both values lie beyond their sliders: 300 is above the limit of 254, and 20 would be 200
        // tenths where the slider ends at 100.
        WriteSettings(f->document(), [&](WorldSettings& s) { s.WaterLevel = 300; });
        WriteSettings(f->document(), [&](WorldSettings& s) { s.WaterRoughness = 20; });
        withDialog([](QWidget* w) {
            QCOMPARE(Slider(w, "sldWaterLevel")->value(), 254);
            QCOMPARE(Named<QLabel>(w, "lblSeaLevel")->text(), QString("254m"));
            QCOMPARE(Slider(w, "sldWaterRough")->value(), 100);
            static_cast<QDialog*>(w)->reject();
        });
        // Showing the clipped values must not write them back; a rejected dialog leaves 300 and 20
        // as they were.
        QCOMPARE(f->document().Settings().WaterLevel, 300.0f);
        QCOMPARE(f->document().Settings().WaterRoughness, 20.0f);
        // Applying stores what the sliders show, so the values drop to 254 and, from 100 tenths,
        // to 10.
        withDialog([](QWidget* w) { Named<QPushButton>(w, "Command2")->click(); });
        QCOMPARE(f->document().Settings().WaterLevel, 254.0f);
        QCOMPARE(f->document().Settings().WaterRoughness, 10.0f);
    }

    void browsePutsTheBareNameAndCancelKeepsTheBox() {
        std::filesystem::create_directories(f->path("tex"));
        QFile sky(f->folder() + "/tex/cloudy.tga");
        QVERIFY(sky.open(QIODevice::WriteOnly));
        sky.close();
        ModalScript script;
        // The file dialog opens on top of the settings dialog. Once it has been answered, the next
        // step gets the settings dialog again and can look at the text box.
        script.then([](QWidget* w) { Named<QPushButton>(w, "Command3")->click(); })
            .cancelDialog()
            .then([](QWidget* w) {
                QCOMPARE(Named<QLineEdit>(w, "txt0090")->text(), QString("north.bmp"));
                Named<QPushButton>(w, "Command4")->click();
            })
            .chooseFile("cloudy.tga")
            .then([](QWidget* w) {
                QCOMPARE(Named<QLineEdit>(w, "txt90180")->text(), QString("cloudy.tga"));
                Named<QPushButton>(w, "Command2")->click();
            });
        withScript(script);
        // The script records a file dialog as title, folder and filters joined by bars. The folder
        // expected is tex, the one made at the start.
        QCOMPARE(script.fileDialogs().at(0),
                 "Load a Texture|" + f->folder() + "/tex|JPEG (*.jpg);;TGA (*.tga);;Bitmap (*.bmp)");
        QCOMPARE(f->document().Settings().SkyTextureNames[0], std::string("north.bmp"));
        QCOMPARE(f->document().Settings().SkyTextureNames[1], std::string("cloudy.tga"));
    }

    // A name with a folder in it would lead out of the viewer's texture folder: Apply refuses it
    // and the dialog stays open with the box to mend.
    void skyNameWithAFolderIsRefused() {
        ModalScript script;
        script
            .then([](QWidget* w) {
                Named<QLineEdit>(w, "txt90180")->setText("../sky.bmp");
                Named<QPushButton>(w, "Command2")->click();
            })
            .answerBox(QMessageBox::Ok)
            .then([](QWidget* w) {
                QVERIFY(w->isVisible());
                QCOMPARE(Named<QLineEdit>(w, "txt90180")->text(), QString("../sky.bmp"));
                Named<QLineEdit>(w, "txt90180")->setText("sky.bmp");
                // The second try has to come from the same open dialog. Its one corrected name is
                // then stored, and the count below shows that no further warning appeared.
                Named<QPushButton>(w, "Command2")->click();
            });
        withScript(script);
        QCOMPARE(script.boxes().size(), size_t(1));
        QCOMPARE(script.boxes().at(0).text,
                 QString("The sky texture \"../sky.bmp\" is not a file name without a folder."));
        QCOMPARE(script.boxes().at(0).icon, QMessageBox::Warning);
        QCOMPARE(f->document().Settings().SkyTextureNames[1], std::string("sky.bmp"));
    }
};

QTEST_MAIN(WorldSettingsDialogTest)
#include "WorldSettingsDialogTest.moc"

// The "&Erode..." command: its place and shortcut, the dialog's sections and values, OK, Cancel,
// the values kept for the run, the progress while it runs, and Undo.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <optional>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/tests/ModifierTestSupport.h"

using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {
// Returned by value, so a test can keep the heights from before an edit and compare them after the
// document has changed.
std::vector<float> HeightsOf(const LandscapeDocument& doc) { return orvalis::editor::testing::Heights(doc); }

// Flat-topped discs with cliffs, drawn as the user sees them.
void SharpSphericalLandscape(WindowFixture& f) {
    // A fixed seed goes in before the discs are drawn, so the tests that call this start from the
    // same setup.
    UseSeed(f.document(), 11);
    SharpSpherical(f.document(), 30, 100.0, 60, f.window());
    // Renders at once, so the preview already holds a picture that okErodesRedrawsAndUndoRestores
    // can compare with the eroded one.
    f.action("&Render Height Map")->trigger();
}

// Builds the object name from the setting's key, so "droplets" looks up "spndroplets". The
// temporary string lives until the lookup returns, which keeps its c_str() valid. Callers use the
// result unchecked, so the key has to belong to a whole-number field.
QSpinBox* Whole(QWidget* dialog, const char* key) {
    return Named<QSpinBox>(dialog, ("spn" + std::string(key)).c_str());
}
// The counterpart of Whole for settings with decimals; the key must belong to a QDoubleSpinBox.
QDoubleSpinBox* Decimal(QWidget* dialog, const char* key) {
    return Named<QDoubleSpinBox>(dialog, ("spn" + std::string(key)).c_str());
}
} // namespace

class ErodeDialogTest : public QObject {
    Q_OBJECT
    std::optional<WindowFixture> f;

    // Opens the dialog through the menu and hands it to `step`, which must close it.
    void withDialog(const ModalScript::Step& step) {
        // The script has to exist before the command is triggered: the dialog is modal, and the
        // step is run from the script's own timer while the dialog is open.
        ModalScript script;
        script.then(step);
        f->action("&Erode...")->trigger();
        // Waits while `script` is still in scope, because its timer ends with it and a step not
        // yet handed out would never run.
        ORVALIS_WAIT_FOR_SCRIPT(script);
    }

  private slots:
    // Qt Test calls this before each test function and each data row, so each of them gets a new
    // window and document.
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    void menuItemFollowsTheTextureRenderWithItsOwnShortcut() {
        QAction* erode = f->action("&Erode...");
        QVERIFY(erode);
        QCOMPARE(erode->shortcut(), QKeySequence("Ctrl+E"));
        QMenu* landscape = nullptr;
        for (QAction* a : f->window().menuBar()->actions())
            if (a->text() == "&Landscape") landscape = a->menu();
        QVERIFY(landscape);
        const QList<QAction*> items = landscape->actions();
        const qsizetype texture = items.indexOf(f->action("Render &Texture Map"));
        // indexOf gives -1 for a missing action, and the render command could be the last item;
        // both are ruled out before texture + 1 is used as an index.
        QVERIFY(texture >= 0 && texture + 1 < items.size());
        QCOMPARE(items[texture + 1], erode);
        // Counts the holders of Ctrl+E among all actions below the window, not only those in this
        // menu. A second holder would make the shortcut ambiguous in Qt, and neither command would
        // be triggered by it.
        int users = 0;
        for (QAction* a : f->window().findChildren<QAction*>())
            users += a->shortcut() == QKeySequence("Ctrl+E") ? 1 : 0;
        QCOMPARE(users, 1);
    }

    void dialogShowsTheSectionsWithTheDefaults() {
        // A failed check returns from this lambda only, before the Cancel click. The script's next
        // poll then finds the dialog open with no step left, rejects it and reports it as
        // unexpected, so the test doesn't hang.
        withDialog([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Erode"));
            QCOMPARE(w->objectName(), QString("frmErode"));
            for (const char* name : {"fraRivers", "fraHydraulic", "fraThermal"}) {
                auto* section = Named<QGroupBox>(w, name);
                QVERIFY2(section, name);
                QVERIFY(section->isCheckable());
                // Only rivers start switched off: the comparison yields false for "fraRivers" and
                // true for the other two.
                QCOMPARE(section->isChecked(), std::string(name) != "fraRivers");
            }
            const ErosionParameters defaults;
            QCOMPARE(Whole(w, "droplets")->value(), defaults.hydraulic.droplets);
            QCOMPARE(Whole(w, "lifetime")->value(), defaults.hydraulic.maxLifetime);
            QCOMPARE(Whole(w, "radius")->value(), defaults.hydraulic.brushRadius);
            // The field holds a double; narrowing it to float drops the extra digits, so a shown
            // 0.3 compares equal to 0.3f.
            QCOMPARE(float(Decimal(w, "erosion")->value()), defaults.hydraulic.erosionRate);
            QCOMPARE(float(Decimal(w, "talus")->value()), defaults.thermal.talusAngle);
            QCOMPARE(Whole(w, "iterations")->value(), defaults.thermal.iterations);
            QCOMPARE(Whole(w, "seed")->value(), int(defaults.seed));
            // Every setting has its field, inside its own section.
            for (const ErosionSetting& s : ErosionSettings()) {
                // QAbstractSpinBox is the common base of both field types, so one lookup serves
                // whole and decimal settings.
                auto* field = Named<QAbstractSpinBox>(w, ("spn" + std::string(s.key)).c_str());
                QVERIFY2(field, s.key.data());
                // A setting from any other section gets nullptr here; its field must exist, but no
                // group box is required around it.
                const char* section = s.section == ErosionSection::Hydraulic ? "fraHydraulic"
                                      : s.section == ErosionSection::Thermal ? "fraThermal"
                                      : s.section == ErosionSection::Rivers  ? "fraRivers"
                                                                             : nullptr;
                if (section) QVERIFY(Named<QGroupBox>(w, section)->isAncestorOf(field));
            }
            Named<QPushButton>(w, "CancelButton")->click();
        });
    }

    void defaultsButtonBringsBackTheDefaults() {
        withDialog([](QWidget* w) {
            // Moves one field of each type and flips two sections against their defaults, rivers
            // on and thermal off, so that the button has something to bring back in both
            // directions.
            Whole(w, "droplets")->setValue(1234);
            Decimal(w, "talus")->setValue(60.0);
            Named<QGroupBox>(w, "fraRivers")->setChecked(true);
            Named<QGroupBox>(w, "fraThermal")->setChecked(false);
            Named<QPushButton>(w, "DefaultsButton")->click();
            const ErosionParameters defaults;
            for (const ErosionSetting& s : ErosionSettings()) {
                auto* field = Named<QAbstractSpinBox>(w, ("spn" + std::string(s.key)).c_str());
                // The casts are unchecked, so a setting with zero decimals must really be shown in
                // a QSpinBox and the others in a QDoubleSpinBox.
                const double shown = s.decimals == 0 ? static_cast<QSpinBox*>(field)->value()
                                                     : static_cast<QDoubleSpinBox*>(field)->value();
                // A field can only show the default rounded to its decimals, so half a unit of the
                // last digit is allowed: 0.005 for two decimals, 0.5 for none.
                QVERIFY2(std::fabs(shown - s.get(defaults)) <= 0.5 * std::pow(10.0, -s.decimals), s.key.data());
            }
            QVERIFY(!Named<QGroupBox>(w, "fraRivers")->isChecked());
            QVERIFY(Named<QGroupBox>(w, "fraThermal")->isChecked());
            Named<QPushButton>(w, "CancelButton")->click();
        });
    }

    void presetSetsEveryField() {
        withDialog([](QWidget* w) {
            auto* presets = Named<QComboBox>(w, "cboPreset");
            QVERIFY(presets);
            const int alpine = presets->findText("Alpine");
            // findText gives -1 for a missing name. Index 0 fails too, so another entry has to
            // stand before Alpine.
            QVERIFY(alpine > 0);
            presets->setCurrentIndex(alpine);
            // QComboBox sends activated only when the user picks an entry, not on setCurrentIndex,
            // so the signal is sent by hand to stand for that choice.
            emit presets->activated(alpine);
            const ErosionParameters& expected = FindErosionPreset("alpine")->parameters;
            // Rivers are off by default, so this shows that a preset also switches sections and
            // doesn't just fill in numbers.
            QVERIFY(Named<QGroupBox>(w, "fraRivers")->isChecked());
            QCOMPARE(Whole(w, "steps")->value(), expected.rivers.steps);
            QCOMPARE(Whole(w, "droplets")->value(), expected.hydraulic.droplets);
            QCOMPARE(float(Decimal(w, "talus")->value()), expected.thermal.talusAngle);
            Named<QPushButton>(w, "CancelButton")->click();
        });
    }

    // While it erodes the document's commands are unavailable; Escape or Cancel stops it and
    // leaves the heights and the undo copy as they were.
    void stoppingTheErosionLeavesTheDocumentAsItWas_data() {
        // Qt Test pairs this function with the test of the same name and runs that test once per
        // row; QFETCH reads the column by this name.
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("CancelButton") << false;
    }
    void stoppingTheErosionLeavesTheDocumentAsItWas() {
        QFETCH(bool, escape);
        SharpSphericalLandscape(*f);
        // Gives the document an undo copy first, so the test can tell whether the stopped run
        // replaced it.
        f->document().TakeUndoSnapshot();
        const std::vector<float> before = HeightsOf(f->document());
        const std::vector<float> undo = f->document().UndoHeights();
        bool sawBusy = false, commandsOff = false;
        withDialog([&](QWidget* w) {
            // Large enough that the run is still going when the queued callback below gets its
            // turn.
            Whole(w, "droplets")->setValue(5000000);
            // Queued before OK is clicked, since the run starts from that click and holds control
            // until it ends. The callback gets in when events are processed during the run.
            QTimer::singleShot(0, [&] {
                // The states are stored and checked later. A failed QVERIFY here would leave the
                // callback before the stop below, and all five million droplets would have to run.
                sawBusy = f->window().busy();
                commandsOff = !f->action("&New")->isEnabled() && !f->action("&Undo Last Deformation")->isEnabled() &&
                              !f->action("&Open")->isEnabled() && !f->action("&Erode...")->isEnabled();
                if (escape)
                    QTest::keyClick(&f->window(), Qt::Key_Escape);
                else
                    Named<QPushButton>(&f->window(), "btnCancelRun")->click();
            });
            Named<QPushButton>(w, "OKButton")->click();
        });
        QVERIFY(sawBusy);
        QVERIFY(commandsOff);
        QVERIFY(!f->window().busy());
        QVERIFY(f->action("&New")->isEnabled());
        // Exact equality, without tolerance: one cell changed by the stopped run is enough to
        // fail.
        QVERIFY(HeightsOf(f->document()) == before);
        QVERIFY(f->document().UndoHeights() == undo);
    }

    void cancelChangesNothing() {
        SharpSphericalLandscape(*f);
        f->document().TakeUndoSnapshot();
        const std::vector<float> before = HeightsOf(f->document());
        const std::vector<float> undo = f->document().UndoHeights();
        withDialog([](QWidget* w) {
            // Differs from the default, so the second dialog below would give it away if Cancel
            // had kept it.
            Whole(w, "droplets")->setValue(5000);
            Named<QPushButton>(w, "CancelButton")->click();
        });
        QVERIFY(HeightsOf(f->document()) == before);
        QVERIFY(f->document().UndoHeights() == undo);
        // Cancelled values are not kept.
        withDialog([](QWidget* w) {
            QCOMPARE(Whole(w, "droplets")->value(), ErosionParameters{}.hydraulic.droplets);
            Named<QPushButton>(w, "CancelButton")->click();
        });
    }

    void okErodesRedrawsAndUndoRestores() {
        SharpSphericalLandscape(*f);
        const std::vector<float> before = HeightsOf(f->document());
        const QImage picture = f->window().previewImage();
        withDialog([](QWidget* w) {
            Whole(w, "droplets")->setValue(30000);
            Named<QPushButton>(w, "OKButton")->click();
        });
        QVERIFY(HeightsOf(f->document()) != before);
        QVERIFY(f->window().previewImage() != picture); // redrawn as eroded
        // Erosion also deposits material, so the result is checked against the upper limit of 255.
        QVERIFY(f->document().GetMaxHeight() <= 255.0f);

        ModalScript undo;
        // Undo asks in a message box first. The script must be in place before the trigger,
        // because the box is modal.
        undo.answerBox(QMessageBox::Yes);
        // This test takes no snapshot itself, unlike the Cancel tests, so the erosion has to have
        // stored the heights from before it ran.
        f->action("&Undo Last Deformation")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(undo);
        QVERIFY(HeightsOf(f->document()) == before);
        QCOMPARE(f->window().previewImage(), picture);
    }

    void valuesAreKeptForTheNextErode() {
        withDialog([](QWidget* w) {
            Whole(w, "droplets")->setValue(2000);
            Decimal(w, "inertia")->setValue(0.4);
            Whole(w, "seed")->setValue(99);
            Named<QGroupBox>(w, "fraThermal")->setChecked(false);
            Named<QPushButton>(w, "OKButton")->click();
        });
        withDialog([](QWidget* w) {
            QCOMPARE(Whole(w, "droplets")->value(), 2000);
            // The spin box rounds to its own decimals, so 0.4 comes back equal even if it was held
            // as a float in between.
            QCOMPARE(Decimal(w, "inertia")->value(), 0.4);
            QCOMPARE(Whole(w, "seed")->value(), 99);
            QVERIFY(!Named<QGroupBox>(w, "fraThermal")->isChecked());
            QVERIFY(Named<QGroupBox>(w, "fraHydraulic")->isChecked());
            Named<QPushButton>(w, "CancelButton")->click();
        });
    }

    void theWindowStaysLiveWhileItErodes() {
        SharpSphericalLandscape(*f);
        auto* bar = Named<QWidget>(&f->window(), "Shape1");
        // Tells three outcomes apart: -1 means the callback never ran during the erosion, 0 that
        // the bar was hidden, and a positive number is the bar's width at that moment.
        int widthSeen = -1;
        bool eroding = false;
        withDialog([&](QWidget* w) {
            Whole(w, "droplets")->setValue(400000);
            eroding = true;
            QTimer::singleShot(0, [&] {
                // The flag is cleared once withDialog returns, so a callback that arrives after
                // the run leaves widthSeen at -1 and can't pass for one during it.
                if (eroding) widthSeen = bar->isHidden() ? 0 : bar->width();
            });
            Named<QPushButton>(w, "OKButton")->click();
        });
        eroding = false;
        QVERIFY2(widthSeen > 0, "no events were processed while the erosion ran");
        QVERIFY(widthSeen <= 500);
        // The bar belongs to the run and has to be gone once it ends.
        QVERIFY(bar->isHidden());
    }
};

QTEST_MAIN(ErodeDialogTest)
#include "ErodeDialogTest.moc"

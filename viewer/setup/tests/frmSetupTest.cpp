// The setup window on the offscreen platform, over a stand-in machine and a temporary store.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <sstream>

#include "FirstStartOptions.h"
#include "SetupFixture.h"
#include "viewer/setup/SetupCheckBox.h"

using namespace orvalis::viewer;
using namespace orvalis::viewer::testing;

namespace orvalis::viewer {
// QCOMPARE shows every option of both sides when they differ.
char* toString(const EngineOptions& options) {
    std::ostringstream text;
    PrintTo(options, &text);
    // QCOMPARE releases the text with delete[], so it must be a copy from qstrdup and not a
    // pointer into the stream's string.
    return qstrdup(text.str().c_str());
}
} // namespace orvalis::viewer

namespace {

// The first start's options on FullAdapter, whose first landscape is Alps.lnd.
EngineOptions FirstStartOptions(const SetupFixture& f) {
    // The name is qualified because, inside this namespace, the plain one would find this very
    // function, which takes a SetupFixture.
    return orvalis::viewer::testing::FirstStartOptions((f.folder.path() / "hmp" / "Alps.lnd").string());
}

// findChild matches both the class and the object name, so T must fit the control. The callers use
// the result without testing it; the warning names the control that was not found before a null
// pointer is used.
template <class T> T* Named(QObject* root, const char* name) {
    T* child = root->findChild<T*>(name);
    if (!child) qWarning("no control %s", name);
    return child;
}

QStringList Lines(QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

// The state is 0 for unticked, 1 for ticked and 2 for greyed.
int Box(QObject* root, const char* name) { return Named<SetupCheckBox>(root, name)->State(); }

// Runs the window modally and lets `action` act on it from inside its event loop.
SetupOutcome RunWith(frmSetup& window, std::function<void()> action) {
    // The call is queued before Run starts and is made once its event loop turns. Run returns only
    // when the window closes, so an action has to end by pressing Exit, by closing the window or
    // with a Continue that is accepted.
    QTimer::singleShot(0, &window, std::move(action));
    return window.Run();
}

} // namespace

// Each test has its own SetupFixture, and with it its own folder, store, engine and machine. The
// ini text is written before the window is built, because the window fills its controls from the
// store. WriteIni destroys the fixture's QSettings, the one an earlier window was given, so a test
// that writes again goes on with a new window.
class frmSetupTest : public QObject {
    Q_OBJECT
  private slots:
    void firstStartProbesAndShowsTheFirstStartChoices() {
        SetupFixture f;
        auto w = f.Window();
        // The folder holds no ini file yet, so HavePerformedTest reads false and the window probes
        // the machine while it is built. The result is in the store before Run is called.
        QVERIFY(f.machine.queries > 0);
        QVERIFY(ReadHardwareSection(f.Store()).HavePerformedTest);
        QCOMPARE(Lines(Named<QListWidget>(w.get(), "lstRenderer")),
                 QStringList(
                     {"Primary: Card (Standard Accelerator)", "Primary: Card (Transform and Lighting Accelerator)"}));
        QCOMPARE(Named<QListWidget>(w.get(), "lstRenderer")->currentRow(), 0);
        QCOMPARE(Named<QSlider>(w.get(), "scrlDrawDepth")->value(), 25);
        QCOMPARE(Named<QLabel>(w.get(), "lblDrawDepth")->text(), QString("25m"));
        for (const char* ticked : {"chkVSync", "chkRenderSky", "chkFog", "chkSpecular", "chkDynamicLighting"})
            QVERIFY2(Box(w.get(), ticked) == 1, ticked);
        // FullAdapter offers range fog and multisampling, yet both boxes start unticked: what the
        // adapter can do does not tick a box.
        for (const char* unticked : {"chkRangeFog", "chkHiResTex", "chkFSAA", "chkTrippleBuffer", "chkTexBlending",
                                     "chkFrameBufferClear", "chkAccurateSpecular", "chkSafeTextures", "chkGamma"})
            QVERIFY2(Box(w.get(), unticked) == 0, unticked);
        QCOMPARE(Named<QComboBox>(w.get(), "cmbTexFilter")->currentIndex(), 0);
        QCOMPARE(Lines(Named<QListWidget>(w.get(), "File1")), QStringList({"Alps.lnd", "hills.lnd"}));
        QCOMPARE(Named<QListWidget>(w.get(), "File1")->currentRow(), 0);
        // The probe asked adapter 2 for windowed rendering: the one failing query, logged.
        QVERIFY(QString::fromStdString(f.LogText()).contains("Error occured in ModSetup::CheckResolution() "));
    }

    void laterStartsRunNoProbe() {
        SetupFixture f;
        f.WriteIni(ProbedHardware());
        auto w = f.Window();
        // No query at all means that the two device lines checked next come from the stored
        // section alone.
        QCOMPARE(f.machine.queries, 0);
        QCOMPARE(Named<QListWidget>(w.get(), "lstRenderer")->count(), 2);
        // The adapter's keys are still complete here. The flag by itself makes the window probe
        // again.
        f.WriteIni(ProbedHardware({{"HavePerformedTest", "False"}}));
        auto again = f.Window();
        QVERIFY(f.machine.queries > 0);
    }

    void everyControlHasItsNameAndCaption() {
        SetupFixture f;
        f.WriteIni(ProbedHardware());
        auto w = f.Window();
        QCOMPARE(w->windowTitle(), QString("Orvalis Explorer Setup Window"));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        auto* tabs = Named<QTabWidget>(w.get(), "tabSetup");
        QCOMPARE(tabs->count(), 5);
        const QStringList tabCaptions = {"Orvalis", "Graphics Settings", "Audio Settings", "Input Settings",
                                         "Gameplay settings"};
        for (int i = 0; i < 5; ++i) QCOMPARE(tabs->tabText(i), tabCaptions[i]);
        auto* inner = Named<QTabWidget>(w.get(), "tabOptions");
        QCOMPARE(inner->tabText(0), QString("Rendering"));
        QCOMPARE(inner->tabText(1), QString("Texture/Effects"));
        QCOMPARE(inner->tabText(2), QString("Gamma/Lighting"));
        QVERIFY(Named<QWidget>(w.get(), "picTitle"));

        const struct {
            const char* name;
            const char* caption;
        } boxes[] = {{"chkHiResTex", "Use High detail textures"},
                     {"chkFSAA", "Enable full-scene anti aliasing"},
                     {"chkVSync", "Use V-Sync"},
                     {"chkTrippleBuffer", "Use Tripple Buffering"},
                     {"chkFrameBufferClear", "Force Frame Buffer Clear"},
                     {"chkFog", "Enable Fog"},
                     {"chkRangeFog", "Enable Range Based Fog"},
                     {"chkTexBlending", "Texture Blending"},
                     {"chkRenderSky", "Render Sky"},
                     {"chkSafeTextures", "Force Safe Texture Loading"},
                     {"chkDynamicLighting", "Allow dynamic lighting"},
                     {"chkSpecular", "Specular Lighting"},
                     {"chkAccurateSpecular", "Hi-Accuracy Specular Lighting"},
                     {"chkGamma", "Use Gamma Correction"}};
        for (const auto& b : boxes) QCOMPARE(Named<SetupCheckBox>(w.get(), b.name)->text(), QString(b.caption));
        // Each entry holds the object name and the caption, split at the bar. The & marks the
        // shortcut letter and is part of what text() returns.
        const QStringList buttons = {"cmdAbout|&About", "cmdExit|&Exit", "cmdContinue|&Continue"};
        for (const QString& b : buttons)
            QCOMPARE(Named<QPushButton>(w.get(), qPrintable(b.section('|', 0, 0)))->text(), b.section('|', 1, 1));
        // Being the default button is what lets Enter in a list press Continue.
        QVERIFY(Named<QPushButton>(w.get(), "cmdContinue")->isDefault());

        auto* filter = Named<QComboBox>(w.get(), "cmbTexFilter");
        QCOMPARE(filter->count(), 3);
        QCOMPARE(filter->itemText(0), QString("Point Filtering (Poor)"));
        QCOMPARE(filter->itemText(1), QString("Bilinear Filtering (Good)"));
        QCOMPARE(filter->itemText(2), QString("Anisotropic Filtering (Best)"));

        auto* depth = Named<QSlider>(w.get(), "scrlDrawDepth");
        // These limits also apply to stored values: a Draw Depth of 400 is shown as 100.
        QCOMPARE(depth->minimum(), 10);
        QCOMPARE(depth->maximum(), 100);
        QCOMPARE(depth->singleStep(), 1);
        QCOMPARE(depth->pageStep(), 5);
        QCOMPARE(depth->tickInterval(), 10);
        const struct {
            const char* slider;
            const char* label;
            const char* caption;
        } gamma[] = {{"scrlRed", "lblRed", "RED"},
                     {"scrlGreen", "lblGreen", "GREEN"},
                     {"scrlBlue", "lblBlue", "BLUE"},
                     {"scrlAll", "lblAll", "ALL"}};
        // The four sliders share one scale, so a value of scrlAll can be given to the colours
        // unchanged. They start at 256, the middle of 1 to 512.
        for (const auto& g : gamma) {
            auto* s = Named<QSlider>(w.get(), g.slider);
            QCOMPARE(s->minimum(), 1);
            QCOMPARE(s->maximum(), 512);
            QCOMPARE(s->singleStep(), 1);
            QCOMPARE(s->pageStep(), 25);
            QCOMPARE(s->tickInterval(), 25);
            QCOMPARE(s->value(), 256);
            QCOMPARE(Named<QLabel>(w.get(), g.label)->text(), QString(g.caption));
        }
        QCOMPARE(Named<QLabel>(w.get(), "lblRed")->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(Named<QLabel>(w.get(), "lblBlue")->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }

    void sevenModeLinesAndWindowedHandsOverZeroSize() {
        SetupFixture f;
        f.WriteIni(ProbedHardware());
        auto w = f.Window();
        auto* modes = Named<QListWidget>(w.get(), "lstResolution");
        QCOMPARE(Lines(modes),
                 QStringList({"640x480  - 16bit", "640x480  - 32bit", "800x600  - 16bit", "800x600  - 32bit",
                              "1024x768  - 16bit", "1024x768  - 32bit", "Windowed Mode"}));
        QCOMPARE(modes->currentRow(), 0);
        const SetupOutcome outcome = RunWith(*w, [&] {
            // Row 6 is the windowed line, after the six full-screen modes.
            modes->setCurrentRow(6);
            Named<QPushButton>(w.get(), "cmdContinue")->click();
        });
        QCOMPARE(outcome, SetupOutcome::Continue);
        EngineOptions windowed = FirstStartOptions(f);
        // Only the size and the windowed flag differ from a first start. The format stays, because
        // the windowed entry carries the 16-bit code 23, the same as row 0.
        windowed.OPT_lWidth = windowed.OPT_lHeight = 0;
        windowed.OPT_bWindowed = true;
        QCOMPARE(f.engine->Options(), windowed);
    }

    void antiAliasingFollowsTheLastFullScreenMode() {
        SetupFixture f;
        // Six modes are stored, so 1024x768x32 is the last full-screen one, and its depth has no
        // anti-aliasing. Primary_16bitFSAA is still True but does not count. PureDev adds a third
        // device line for the loop below.
        f.WriteIni(ProbedHardware({{"Primary_32bitFSAA", "False"}, {"Primary_PureDev", "True"}}));
        auto w = f.Window();
        auto* fsaa = Named<SetupCheckBox>(w.get(), "chkFSAA");
        QVERIFY(!fsaa->isEnabled());
        auto* devices = Named<QListWidget>(w.get(), "lstRenderer");
        // Row 0 is selected already, so it comes last; that way each step really changes the
        // selection. Choosing another device line of the same adapter must not enable the box.
        for (int row : {1, 2, 0}) {
            devices->setCurrentRow(row);
            QVERIFY(!fsaa->isEnabled());
        }
        // Without the 32-bit 1024 x 768 mode the 16-bit one is the last and decides.
        f.WriteIni(ProbedHardware({{"Primary_32bitFSAA", "False"}, {"Primary_1024x768x32", "False"}}));
        auto other = f.Window();
        QVERIFY(Named<SetupCheckBox>(other.get(), "chkFSAA")->isEnabled());
        // Filling the list again for the second device line, which belongs to the same adapter,
        // must give the same answer.
        other->FillResolutionList(1);
        QVERIFY(Named<SetupCheckBox>(other.get(), "chkFSAA")->isEnabled());
    }

    void continueHandsOverAndSavesTheSeventeenKeys() {
        SetupFixture f;
        f.WriteIni(ProbedHardware());
        auto w = f.Window();
        // Each choice differs from the first start's, so a control that is not handed over shows
        // up in the comparison. V-Sync starts ticked and its click clears it; the other boxes
        // clicked here start unticked.
        RunWith(*w, [&] {
            Named<QListWidget>(w.get(), "lstRenderer")->setCurrentRow(1);
            Named<QListWidget>(w.get(), "lstResolution")->setCurrentRow(3);
            Named<QSlider>(w.get(), "scrlDrawDepth")->setValue(70);
            Named<QListWidget>(w.get(), "File1")->setCurrentRow(1);
            Named<SetupCheckBox>(w.get(), "chkFrameBufferClear")->click();
            Named<SetupCheckBox>(w.get(), "chkHiResTex")->click();
            Named<SetupCheckBox>(w.get(), "chkFSAA")->click();
            Named<SetupCheckBox>(w.get(), "chkVSync")->click();
            Named<QComboBox>(w.get(), "cmbTexFilter")->setCurrentIndex(2);
            Named<SetupCheckBox>(w.get(), "chkGamma")->click();
            Named<QSlider>(w.get(), "scrlAll")->setValue(300);
            Named<QPushButton>(w.get(), "cmdContinue")->click();
        });
        QCOMPARE(w->Outcome(), SetupOutcome::Continue);
        EngineOptions chosen = FirstStartOptions(f);
        chosen.OPT_SoftwareVertex = false;
        chosen.OPT_HardwareVertex = true;
        chosen.OPT_lWidth = 800;
        chosen.OPT_lHeight = 600;
        chosen.OPT_DisplayModeFormat = 22;
        chosen.OPT_LandscapeFile = (f.folder.path() / "hmp" / "hills.lnd").string();
        chosen.OPT_DrawDepth = 70;
        chosen.OPT_DisableHardwareClearing = false; // "Force Frame Buffer Clear" ticked
        chosen.OPT_bHiResTex = chosen.OPT_EnableFSAA = true;
        chosen.OPT_EnableVSync = false;
        chosen.OPT_TextureFilter = 2;
        chosen.OPT_EnableGammaCorrection = true;
        // The colour sliders were not touched: moving scrlAll to 300 moved them along.
        chosen.OPT_GammaRedVal = chosen.OPT_GammaGreenVal = chosen.OPT_GammaBlueVal = 300;
        QCOMPARE(f.engine->Options(), chosen);

        // Destroying the store makes QSettings write what is pending; the keys are then read
        // through a new object.
        f.store.reset();
        auto store = OpenSettingsStoreAt(f.IniFile());
        store->beginGroup("Configuration");
        // The exact count also catches a key too many, such as one for the gamma choices, which
        // are not saved.
        QCOMPARE(store->childKeys().size(), 17);
        QCOMPARE(store->value("Renderer").toString(), QString("1"));
        QCOMPARE(store->value("Resolution").toString(), QString("3"));
        QCOMPARE(store->value("Draw Depth").toString(), QString("70"));
        QCOMPARE(store->value("Landscape").toString(), QString("1"));
        QCOMPARE(store->value("Frame Buffer Clear").toString(), QString("1"));
        QCOMPARE(store->value("VSYNC").toString(), QString("0"));
        QCOMPARE(store->value("Texture Filter").toString(), QString("2"));
        QVERIFY(!store->contains("Gamma"));
        // The group must be closed before the next window gets this store, or the window's keys
        // would be looked up below Configuration.
        store->endGroup();

        // The next showing restores what was saved; the gamma choices start afresh.
        f.store = std::move(store);
        auto next = f.Window();
        QCOMPARE(Named<QListWidget>(next.get(), "lstRenderer")->currentRow(), 1);
        QCOMPARE(Named<QListWidget>(next.get(), "lstResolution")->currentRow(), 3);
        QCOMPARE(Named<QLabel>(next.get(), "lblDrawDepth")->text(), QString("70m"));
        QCOMPARE(Named<QListWidget>(next.get(), "File1")->currentRow(), 1);
        QCOMPARE(Box(next.get(), "chkVSync"), 0);
        QCOMPARE(Box(next.get(), "chkGamma"), 0);
        QCOMPARE(Named<QSlider>(next.get(), "scrlRed")->value(), 256);
    }

    void allSliderMovesTheThreeColours() {
        SetupFixture f;
        f.WriteIni(ProbedHardware());
        auto w = f.Window();
        auto* gamma = Named<SetupCheckBox>(w.get(), "chkGamma");
        QVERIFY(!Named<QSlider>(w.get(), "scrlAll")->isEnabled());
        // The sliders can be used only while gamma correction is ticked.
        gamma->click();
        for (const char* s : {"scrlRed", "scrlGreen", "scrlBlue", "scrlAll"})
            QVERIFY2(Named<QSlider>(w.get(), s)->isEnabled(), s);
        Named<QSlider>(w.get(), "scrlAll")->setValue(300);
        QCOMPARE(Named<QSlider>(w.get(), "scrlRed")->value(), 300);
        QCOMPARE(Named<QSlider>(w.get(), "scrlGreen")->value(), 300);
        QCOMPARE(Named<QSlider>(w.get(), "scrlBlue")->value(), 300);
        // The coupling goes one way: scrlAll sets the three colours, but moving red alone leaves
        // the other colours and scrlAll where they are.
        Named<QSlider>(w.get(), "scrlRed")->setValue(100);
        QCOMPARE(Named<QSlider>(w.get(), "scrlGreen")->value(), 300);
        QCOMPARE(Named<QSlider>(w.get(), "scrlAll")->value(), 300);
        gamma->click();
        QVERIFY(!Named<QSlider>(w.get(), "scrlBlue")->isEnabled());
    }

    void disabledBoxesKeepAndHandOverTheirState() {
        SetupFixture f;
        f.WriteIni(ProbedHardware());
        auto w = f.Window();
        auto* specular = Named<SetupCheckBox>(w.get(), "chkSpecular");
        auto* accurate = Named<SetupCheckBox>(w.get(), "chkAccurateSpecular");
        QVERIFY(accurate->isEnabled());
        // Switching dynamic lighting off disables the specular box without clearing it, so the
        // choice is still there when lighting comes back.
        Named<SetupCheckBox>(w.get(), "chkDynamicLighting")->click();
        QVERIFY(!specular->isEnabled());
        QCOMPARE(specular->State(), 1);
        specular->click(); // a disabled box takes no click
        QCOMPARE(specular->State(), 1);
        Named<SetupCheckBox>(w.get(), "chkDynamicLighting")->click();
        // The accurate box follows the specular box: it is disabled at state 0 and enabled again
        // at state 1.
        specular->click();
        QVERIFY(!accurate->isEnabled());
        specular->click();
        QVERIFY(accurate->isEnabled());
        // Specular lighting is now disabled but still ticked. Continue hands over that state, so
        // whether a box is enabled must not be mixed into its value.
        Named<SetupCheckBox>(w.get(), "chkDynamicLighting")->click();
        RunWith(*w, [&] { Named<QPushButton>(w.get(), "cmdContinue")->click(); });
        QCOMPARE(f.engine->Options(), FirstStartOptions(f)); // specular lighting among them
    }

    void rangeFogFollowsTheDeviceThenTheFogBox() {
        SetupFixture f;
        // In an ini file QSettings writes a space in a key as %20, so this is the key "Render
        // Fog". With the device and the fog box both against it, range fog is disabled.
        f.WriteIni(ProbedHardware({{"Primary_RangeBasedFog", "False"}}) + "[Configuration]\nRender%20Fog=0\n");
        auto w = f.Window();
        QVERIFY(!Named<SetupCheckBox>(w.get(), "chkRangeFog")->isEnabled());
        // Restoring "Enable Fog" to 1 enables the box whatever the device said.
        f.WriteIni(ProbedHardware({{"Primary_RangeBasedFog", "False"}}) + "[Configuration]\nRender%20Fog=1\n");
        auto other = f.Window();
        QVERIFY(Named<SetupCheckBox>(other.get(), "chkRangeFog")->isEnabled());
        // From here on the fog box decides: unticking it disables range fog again.
        Named<SetupCheckBox>(other.get(), "chkFog")->click();
        QVERIFY(!Named<SetupCheckBox>(other.get(), "chkRangeFog")->isEnabled());
    }

    void greyedStatesAreRestoredAndKept() {
        SetupFixture f;
        // Both boxes get the greyed state 2, one that starts ticked and one that starts unticked,
        // so the test sees what 2 means for each.
        f.WriteIni(ProbedHardware() + "[Configuration]\nVSYNC=2\nSafe%20Textures=2\n");
        auto w = f.Window();
        QCOMPARE(Box(w.get(), "chkVSync"), 2);
        QCOMPARE(Box(w.get(), "chkSafeTextures"), 2);
        RunWith(*w, [&] { Named<QPushButton>(w.get(), "cmdContinue")->click(); });
        // A greyed box counts as on. V-Sync is on at a first start anyway, so only the texture
        // option differs from those defaults.
        EngineOptions greyed = FirstStartOptions(f);
        greyed.OPT_SafeTextureLoading = true; // as v-sync, already on at a first start
        QCOMPARE(f.engine->Options(), greyed);
        f.store->sync();
        // The state is saved as 2 and not reduced to 1, so the box is greyed again at the next
        // showing.
        QCOMPARE(f.store->value("Configuration/VSYNC").toString(), QString("2"));
    }

    void exitLeavesTheStoreAsItWas() {
        SetupFixture f;
        f.WriteIni(ProbedHardware() + "[Configuration]\nDraw%20Depth=40\n");
        // The store is closed at this point, so these are the bytes just written. The later
        // IniBytes call syncs the open store first, so that a change still waiting in it would
        // reach the file and be noticed.
        const std::string before = f.IniBytes();
        auto w = f.Window();
        const SetupOutcome outcome = RunWith(*w, [&] {
            Named<QSlider>(w.get(), "scrlDrawDepth")->setValue(90);
            Named<SetupCheckBox>(w.get(), "chkVSync")->click();
            Named<QPushButton>(w.get(), "cmdExit")->click();
        });
        QCOMPARE(outcome, SetupOutcome::Exit);
        QCOMPARE(f.IniBytes(), before);
        QCOMPARE(f.engine->Options(), EngineOptions{}); // nothing handed over
    }

    void escapeAnswersExitAndEnterContinue() {
        SetupFixture f;
        f.WriteIni(ProbedHardware());
        auto w = f.Window();
        // Escape saves nothing, so the second window starts from the same settings as the first.
        QCOMPARE(RunWith(*w, [&] { QTest::keyClick(w.get(), Qt::Key_Escape); }), SetupOutcome::Exit);
        auto other = f.Window();
        // The key goes to the list and not to the button: Enter must reach Continue as the default
        // button while a list has the focus.
        QCOMPARE(
            RunWith(*other, [&] { QTest::keyClick(Named<QListWidget>(other.get(), "lstRenderer"), Qt::Key_Return); }),
            SetupOutcome::Continue);
        QCOMPARE(f.engine->Options(), FirstStartOptions(f));
    }

    void closeBoxContinuesWithoutHandingOver() {
        SetupFixture f;
        f.WriteIni(ProbedHardware());
        const std::string before = f.IniBytes();
        auto w = f.Window();
        // The outcome is the same as for the Continue button, but no options are handed over and
        // nothing is saved. A caller that gets Continue therefore cannot conclude that the engine
        // received new options.
        QCOMPARE(RunWith(*w, [&] { w->close(); }), SetupOutcome::Continue);
        QCOMPARE(f.engine->Options(), EngineOptions{});
        QCOMPARE(f.IniBytes(), before);
    }

    void aboutButtonShowsTheAboutWindow() {
        SetupFixture f;
        f.WriteIni(ProbedHardware());
        auto w = f.Window();
        // click() calls its handlers at once, so the window need not be run. The fixture has
        // replaced ShowAbout with a counter, so no second window waits to be closed.
        Named<QPushButton>(w.get(), "cmdAbout")->click();
        QCOMPARE(f.aboutShown, 1);
    }

    void storedValuesThatDoNotFitFallBack() {
        SetupFixture f;
        // Each value is out of range or no number: device 9 of 2 lines, mode 40 of 7, landscape 7
        // of 2, filter 5 of 3, box states 12 and -3 outside 0 to 2.
        f.WriteIni(ProbedHardware() +
                   "[Configuration]\nRenderer=9\nResolution=40\nLandscape=7\nDraw%20Depth=abc\nTexture%20Filter=5\n"
                   "VSYNC=12\nRender%20Sky=-3\n");
        auto w = f.Window();
        QCOMPARE(Named<QListWidget>(w.get(), "lstRenderer")->currentRow(), 0);
        QCOMPARE(Named<QListWidget>(w.get(), "lstResolution")->currentRow(), 0);
        QCOMPARE(Named<QListWidget>(w.get(), "File1")->currentRow(), 0);
        // Text that is not a number gives the first start's 25. Boxes likewise return to their
        // first-start state, here 1, and not to 0.
        QCOMPARE(Named<QSlider>(w.get(), "scrlDrawDepth")->value(), 25);
        QCOMPARE(Named<QComboBox>(w.get(), "cmbTexFilter")->currentIndex(), 0);
        QCOMPARE(Box(w.get(), "chkVSync"), 1);
        QCOMPARE(Box(w.get(), "chkRenderSky"), 1);
        // A number beyond the slider's range is treated differently from text: 400 is brought to
        // the limit of 100 instead of falling back to 25.
        f.WriteIni(ProbedHardware() + "[Configuration]\nDraw%20Depth=400\n");
        auto other = f.Window();
        QCOMPARE(Named<QSlider>(other.get(), "scrlDrawDepth")->value(), 100);
        QCOMPARE(Named<QLabel>(other.get(), "lblDrawDepth")->text(), QString("100m"));
    }

    void continueIsRefusedWhenThereIsNothingToChoose() {
        SetupFixture f;
        // The device and mode lists are still filled, so the absent landscape is the only reason
        // left to refuse.
        std::filesystem::remove_all(f.folder.path() / "hmp");
        f.WriteIni(ProbedHardware());
        const std::string before = f.IniBytes();
        auto w = f.Window();
        QCOMPARE(Named<QListWidget>(w.get(), "File1")->count(), 0);
        const SetupOutcome outcome = RunWith(*w, [&] {
            Named<QPushButton>(w.get(), "cmdContinue")->click();
            QVERIFY(w->isVisible()); // still open after the refusal
            // A refusal leaves the window open, so Exit is needed for Run to return.
            Named<QPushButton>(w.get(), "cmdExit")->click();
        });
        QCOMPARE(outcome, SetupOutcome::Exit);
        QCOMPARE(f.refusals.size(), 1);
        QVERIFY(f.refusals[0].contains("landscape"));
        // The refused Continue must not have saved a part of the choices.
        QCOMPARE(f.IniBytes(), before);

        SetupFixture none;
        // The flag says that the probe has run, so it does not run again and no adapter is
        // available. Device and mode lists are both empty, yet there is one refusal and it names
        // the device: that is the first thing asked for.
        none.WriteIni("[Hardware]\nHavePerformedTest=True\n");
        auto empty = none.Window();
        QCOMPARE(Named<QListWidget>(empty.get(), "lstRenderer")->count(), 0);
        QCOMPARE(Named<QListWidget>(empty.get(), "lstResolution")->count(), 0);
        RunWith(*empty, [&] {
            Named<QPushButton>(empty.get(), "cmdContinue")->click();
            Named<QPushButton>(empty.get(), "cmdExit")->click();
        });
        QCOMPARE(none.refusals.size(), 1);
        QVERIFY(none.refusals[0].contains("device"));

        SetupFixture noModes;
        // The adapter is available, so there is a device line, but without the six modes and
        // windowed rendering the mode list is empty.
        noModes.WriteIni(ProbedHardware({{"Primary_640x480x16", "False"},
                                         {"Primary_640x480x32", "False"},
                                         {"Primary_800x600x16", "False"},
                                         {"Primary_800x600x32", "False"},
                                         {"Primary_1024x768x16", "False"},
                                         {"Primary_1024x768x32", "False"},
                                         {"Primary_Windowed", "False"}}));
        auto modeless = noModes.Window();
        RunWith(*modeless, [&] {
            Named<QPushButton>(modeless.get(), "cmdContinue")->click();
            Named<QPushButton>(modeless.get(), "cmdExit")->click();
        });
        QCOMPARE(noModes.refusals.size(), 1);
        QVERIFY(noModes.refusals[0].contains("display mode"));
    }

    // hmp/ changes while the window is open; each landscape in `tries` is chosen in turn and
    // Continue pressed. The window lists Alps.lnd and hills.lnd from its opening.
    void aLandscapeRemovedWhileOpenIsRefused_data() {
        // The last column is the index expected in the store. It counts the files as they are when
        // Continue is pressed, not the rows of the window's list: in the second case hills.lnd is
        // row 1 in the window but is stored as 2.
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("tries");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QString>("stored");
        // hills.lnd is now the second of beach.lnd and hills.lnd, and that is what is handed over
        QTest::newRow("chosen one removed") << "Alps.lnd" << QStringList{"Alps.lnd", "hills.lnd"} << 1 << "1";
        // hills.lnd, the second when the window opened, is now the third
        QTest::newRow("one added before the chosen") << "" << QStringList{"hills.lnd"} << 0 << "2";
    }
    void aLandscapeRemovedWhileOpenIsRefused() {
        QFETCH(QString, removed);
        QFETCH(QStringList, tries);
        QFETCH(int, refusals);
        QFETCH(QString, stored);
        SetupFixture f;
        f.WriteIni(ProbedHardware());
        auto w = f.Window();
        // An empty name stands for a case in which nothing is removed.
        if (!removed.isEmpty()) std::filesystem::remove(f.folder.path() / "hmp" / removed.toStdString());
        // The file is added after the window has read the folder, so the list does not show it,
        // although it sorts between the two that are listed.
        f.folder.Write("hmp/beach.lnd", "x");
        RunWith(*w, [&] {
            auto* list = Named<QListWidget>(w.get(), "File1");
            // A refused try leaves the window open for the next name. The last one has to be a
            // file that still exists, as only an accepted Continue closes the window and lets Run
            // return.
            for (const QString& name : tries) {
                list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
                Named<QPushButton>(w.get(), "cmdContinue")->click();
            }
        });
        QCOMPARE(f.refusals.size(), refusals);
        // The message must name the file that is gone, so the user can tell which choice failed.
        if (refusals > 0) QVERIFY(f.refusals[0].contains(removed));
        // Both cases end with hills.lnd. The path comes from the chosen name, so the file added in
        // between does not shift the choice to a neighbour.
        QCOMPARE(QString::fromStdString(f.engine->Options().OPT_LandscapeFile),
                 QString::fromStdString((f.folder.path() / "hmp" / "hills.lnd").string()));
        QCOMPARE(f.store->value("Configuration/Landscape").toString(), stored);
    }
};

QTEST_MAIN(frmSetupTest)
#include "frmSetupTest.moc"

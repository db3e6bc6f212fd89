// The Import Heights dialog over the real survey: its facts, the range and the centred square it
// hands to the import, and the import through the window's menu as one undoable step.
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <filesystem>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/ui/ImportHeightsDialog.h"

using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {
const std::filesystem::path kSurvey = std::filesystem::path(ORVALIS_FIXTURES_DIR) / "dem" / "dem.tif";

// A macro and not a function, because QSKIP returns from the function it stands in; inside a
// helper it would leave only the helper. It comes first in a test, before the survey is opened.
#define REQUIRE_SURVEY()                                                                                               \
    if (!std::filesystem::is_regular_file(kSurvey))                                                                    \
    QSKIP("the survey fixture ../shared/fixtures/dem/dem.tif is "                                                      \
          "absent")

// The lookup isn't checked, so the name must be that of a label the dialog has.
QString LabelText(const QDialog& dialog, const char* name) { return dialog.findChild<QLabel*>(name)->text(); }
} // namespace

class ImportHeightsDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheSurveysFacts() {
        REQUIRE_SURVEY();
        ImportHeightsDialog dialog(kSurvey);
        QVERIFY(dialog.readable());
        QCOMPARE(LabelText(dialog, "lblSource"), QString("367 x 359 cells"));
        // Only the start is compared, as more text may follow the two sizes; the message prints
        // the whole label on failure.
        QVERIFY2(LabelText(dialog, "lblCellSize").startsWith("78.1 m x 92.8 m"),
                 qPrintable(LabelText(dialog, "lblCellSize")));
        QVERIFY(!dialog.findChild<QLabel*>("picPreview")->pixmap().isNull());
        // Saves a picture of the dialog only when the variable is set; no check depends on it.
        if (const char* shots = std::getenv("ORVALIS_SHOT_DIR"))
            dialog.grab().save(QString(shots) + "/shot-import.png");
    }

    void rangeAndSquareReachTheImport() {
        REQUIRE_SURVEY();
        ImportHeightsDialog dialog(kSurvey);
        const HeightImportOptions defaults = dialog.options();
        // Untouched, the dialog already hands over both ends of the range, while an empty region
        // means that no square was chosen. The next line dereferences both ends, so this check has
        // to come first.
        QVERIFY(defaults.low && defaults.high && !defaults.region);
        QVERIFY(*defaults.low > 140.0 && *defaults.high < 300.0);
        // Below the default low, which was just shown to be above 140, so the range may reach
        // beyond the survey's own heights.
        dialog.findChild<QDoubleSpinBox*>("txtLow")->setValue(100.0);
        dialog.findChild<QCheckBox*>("chkSquare")->setChecked(true);
        const HeightImportOptions chosen = dialog.options();
        QCOMPARE(*chosen.low, 100.0);
        QVERIFY(chosen.region);
        // The square takes the shorter side, 359, and is centred along the longer one: (367 - 359)
        // / 2 = 4 cells are left out on each side.
        QCOMPARE(chosen.region->x, 4);
        QCOMPARE(chosen.region->width, 359);
    }

    void aFileThatIsNoRasterSaysWhy() {
        QTemporaryDir folder;
        QFile junk(folder.path() + "/junk.tif");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a raster");
        // Closed before the dialog opens it, so that the text is flushed to disk.
        junk.close();
        ImportHeightsDialog dialog(junk.fileName().toStdString());
        QVERIFY(!dialog.readable());
        QVERIFY(QString::fromStdString(dialog.failure().description).contains("junk.tif"));
    }

    void importThroughTheMenuIsOneUndoableStep() {
        REQUIRE_SURVEY();
        WindowFixture f;
        // The script types only the bare name "dem.tif", so the copy goes into the fixture's own
        // folder.
        QVERIFY(QFile::copy(QString::fromStdString(kSurvey.string()), f.folder() + "/dem.tif"));
        // Marks one cell with a known height, by which the state before the import can be
        // recognised after the restore.
        WriteHeight(f.document(), 3, 4, 77.0f);
        ModalScript script;
        // The steps are handed out in order, one per modal widget: the first goes to the file
        // dialog, the second to the import dialog that opens after it.
        script.chooseFile("dem.tif").then(
            [](QWidget* dialog) {
                auto* box = dialog->findChild<QDialogButtonBox*>();
                QVERIFY(box);
                box->button(QDialogButtonBox::Ok)->click();
            },
            "accept the import dialog");
        f.action("&Import Heightmap...")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        const auto& cells = f.document().Landscape();
        const auto highest = std::max_element(cells.begin(), cells.end(),
                                              [](const auto& a, const auto& b) { return a.height < b.height; });
        // The highest cell has to land exactly on 255, the top of the height scale.
        QCOMPARE(highest->height, 255.0f);
        // A single restore must bring the mark back; if the import had taken a further snapshot
        // midway, cell (3, 4) would no longer hold 77.
        f.document().RestoreUndoSnapshot();
        QCOMPARE(f.document().height(3, 4), 77.0f);
    }
};

QTEST_MAIN(ImportHeightsDialogTest)
#include "ImportHeightsDialogTest.moc"

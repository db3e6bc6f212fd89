// The object panel and the random spread dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <optional>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "editor/batch/RandomSpread.h"
#include "editor/document/tests/DocumentEdits.h"

using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {
// Uniform draws from a fixed generator, counted.
class CountingRandom final : public RandomSource {
  public:
    // Counts every call before passing it on to the seeded generator. Reseeding leaves the count
    // alone, so it covers all draws made since the source was created.
    float draw() override {
        ++draws;
        return inner.draw();
    }
    void reseedWith(float value) override { inner.reseedWith(value); }
    EditorRandom inner{7};
    long draws = 0;
};

// Chosen when the static type is QListWidget, as for the mesh list. A pointer typed as QListView,
// such as the one objects() returns, goes to the overload below that reads the lines through
// ViewLines().
QStringList Lines(QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

// QVERIFY returns from this helper only: when the line is missing the test is marked as failed,
// but its caller still runs on. Current item and selection are separate states in Qt, so both are
// set here.
void Select(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
    found.first()->setSelected(true);
}

QStringList Lines(QListView* view) { return ViewLines(view); }
void Select(QListView* view, const QString& text) { QVERIFY(SelectViewLine(view, text)); }

// Opening for writing creates the file empty, and the QFile destructor closes it. The folder must
// already exist, and a file of the same name would lose its content.
void Touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Columns from 250 on are raised to 100, the rest stays at 0.
void HalfRaised(LandscapeDocument& doc) {
    for (int y = 0; y < kGrid; ++y)
        for (int x = 250; x < kGrid; ++x) WriteHeight(doc, x, y, 100.0f);
}
} // namespace

// Qt Test calls init() before and cleanup() after each test function, so every test starts with a
// new fixture and its object numbers begin at 1 again. The tests that need their own program
// folder build a second EditorWindow beside it.
class ObjectEditingTest : public QObject {
    Q_OBJECT
    std::optional<WindowFixture> f;
    QListView* objects() { return Named<QListView>(&f->window(), "lstObjects"); }
    void clickNew(int times) {
        for (int i = 0; i < times; ++i) Named<QPushButton>(&f->window(), "cmdObjNew")->click();
    }
    void clickDelete() { Named<QPushButton>(&f->window(), "cmdObjDelete")->click(); }

  private slots:
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    // An object's number is its index in Objects(), not its row in the list. Deleting number 2
    // clears its inUse flag and keeps the slot, so the next new object becomes 4 instead of
    // filling the gap.
    void deletedObjectsLeaveGapsInTheNumbering() {
        clickNew(3);
        QCOMPARE(Lines(objects()), QStringList({"Object: 1", "Object: 2", "Object: 3"}));
        QVERIFY(objects()->selectionModel()->selectedIndexes().isEmpty()); // New selects nothing
        Select(objects(), "Object: 2");
        clickDelete();
        QCOMPARE(Lines(objects()), QStringList({"Object: 1", "Object: 3"}));
        clickNew(1);
        QCOMPARE(Lines(objects()), QStringList({"Object: 1", "Object: 3", "Object: 4"}));
        QCOMPARE(f->document().Objects()[2].inUse, kFalse);
    }

    void deleteWithoutSelectionDoesNothing() {
        clickNew(2);
        objects()->clearSelection();
        clickDelete();
        QCOMPARE(Lines(objects()), QStringList({"Object: 1", "Object: 2"}));
    }

    // The position sliders count quarter metres: 12.25 shows as 49 and 3.0 as 12, and moving to
    // 2000 writes 500. On the scale slider, position 4 stands for 1x and position 9 for 2x.
    void selectingShowsTheObjectAndSlidersEditIt() {
        clickNew(2);
        WriteObject(f->document(), 2, [](ObjectEntry& entry) {
            entry.x = 12.25f;
            entry.y = 3.0f;
            entry.meshFile = "tree.x";
        });
        // Held by reference, so the comparisons after each slider move read what the document
        // contains by then.
        const ObjectEntry& entry = f->document().Objects()[2];
        Select(objects(), "Object: 2");
        QCOMPARE(Named<QSlider>(&f->window(), "sldObjPosX")->value(), 49);
        QCOMPARE(Named<QSlider>(&f->window(), "sldObjPosY")->value(), 12);
        QCOMPARE(Named<QSlider>(&f->window(), "sldObjScale")->value(), 4);
        QCOMPARE(Named<QLabel>(&f->window(), "lblObjX")->text(), QString("12.25m"));
        QCOMPARE(Named<QLabel>(&f->window(), "lblObjScale")->text(), QString("1x"));
        QCOMPARE(Named<QLineEdit>(&f->window(), "txtObjFileName")->text(), QString("tree.x"));

        Named<QSlider>(&f->window(), "sldObjPosX")->setValue(2000);
        Named<QSlider>(&f->window(), "sldObjScale")->setValue(9);
        QCOMPARE(entry.x, 500.0f);
        QCOMPARE(entry.scale, 2.0f);

        // With nothing selected a slider still updates its label, 100 / 4 giving 25m, but must not
        // write to the object shown last, whose y stays 3.0.
        objects()->clearSelection();
        Named<QSlider>(&f->window(), "sldObjPosY")->setValue(100);
        QCOMPARE(Named<QLabel>(&f->window(), "lblObjY")->text(), QString("25m"));
        QCOMPARE(entry.y, 3.0f);
    }

    // Filling the sliders on selection must not feed back into the entry. 12.3 * 4 is 49.2, which
    // a whole slider position can only hold as 49, or 12.25; scale 3 is shown at position 9, which
    // stands for 2. A write-back would therefore change both values.
    void selectingDoesNotChangeValuesOutsideTheSliders() {
        clickNew(1);
        WriteObject(f->document(), 1, [](ObjectEntry& entry) {
            entry.x = 12.3f;
            entry.scale = 3.0f;
        });
        const ObjectEntry& entry = f->document().Objects()[1];
        Select(objects(), "Object: 1");
        QCOMPARE(Named<QSlider>(&f->window(), "sldObjScale")->value(), 9);
        QCOMPARE(entry.x, 12.3f);
        QCOMPARE(entry.scale, 3.0f);
    }

    void meshListIsEmptyWithoutObjFolder() {
        QCOMPARE(Named<QListWidget>(&f->window(), "File1")->count(), 0);
        QCOMPARE(Named<QLineEdit>(&f->window(), "txtObjFileName")->text(), QString());
    }

    // The files are made before the window, as nothing later in the test asks it to read the
    // folder again. The expected list shows that notes.txt is left out and that the names are
    // sorted, since tree.x is created first.
    void meshFileGoesToTheSelectedObject() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("obj"));
        for (const char* name : {"tree.x", "rock.x", "notes.txt"}) Touch(folder.path() + "/obj/" + name);
        EditorWindow window(folder.path().toStdString());
        auto* meshes = Named<QListWidget>(&window, "File1");
        QCOMPARE(Lines(meshes), QStringList({"rock.x", "tree.x"}));

        Named<QPushButton>(&window, "cmdObjNew")->click();
        Select(meshes, "rock.x"); // no object selected: only the box changes
        QCOMPARE(Named<QLineEdit>(&window, "txtObjFileName")->text(), QString("rock.x"));
        QVERIFY(window.document().Objects()[1].meshFile.empty());

        Select(Named<QListView>(&window, "lstObjects"), "Object: 1");
        Select(meshes, "tree.x");
        QCOMPARE(window.document().Objects()[1].meshFile, std::string("tree.x"));
        auto* box = Named<QLineEdit>(&window, "txtObjFileName");
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->alignment(), Qt::AlignCenter);
    }

    // A file name may hold a line break; the object list's lines could not carry it.
    void aMeshNameAPackageCannotCarryIsRefused() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("obj"));
        // This needs a file system that allows line breaks in names; elsewhere the open fails and
        // Touch() marks the test as failed.
        Touch(folder.path() + "/obj/tr\nee.x");
        EditorWindow window(folder.path().toStdString());
        Named<QPushButton>(&window, "cmdObjNew")->click();
        Select(Named<QListView>(&window, "lstObjects"), "Object: 1");
        ModalScript script;
        script.answerBox(QMessageBox::Ok);
        // The box opens while the selection is being changed, so this call returns only once the
        // script has answered; the script has to exist before it. It holds a single step, so a
        // second box for the same selection would count as unexpected and fail the wait.
        Select(Named<QListWidget>(&window, "File1"), "tr\nee.x");
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(script.boxes().at(0).text,
                 QString("The mesh file name \"tr?ee.x\" holds a line break; the object cannot be saved with it."));
        QCOMPARE(script.boxes().at(0).title, QString("ridgewright"));
        QCOMPARE(script.boxes().at(0).icon, QMessageBox::Critical);
        QVERIFY(window.document().Objects()[1].meshFile.empty());
        QCOMPARE(Named<QLineEdit>(&window, "txtObjFileName")->text(), QString());
    }

    // The first and third values of an entry place its marker in the picture. For 100 and 200, red
    // is checked along the diagonal from (99, 199) to (101, 201), while (102, 200) must already
    // show the background. The object without a mesh gets no marker at all.
    void refreshDisplayDrawsMarkers() {
        clickNew(2);
        WriteObject(f->document(), 1, [](ObjectEntry& o) { o = {100.0f, 0.0f, 200.0f, 1.0f, "tree.x", kTrue}; });
        WriteObject(f->document(), 2, [](ObjectEntry& o) { o = {300.0f, 0.0f, 300.0f, 1.0f, "", kTrue}; }); // no mesh
        Named<QPushButton>(&f->window(), "cmdObjRefresh")->click();
        const QImage& picture = f->window().previewImage();
        for (QPoint p : {QPoint(99, 199), QPoint(100, 200), QPoint(101, 201)})
            QCOMPARE(picture.pixel(p), qRgb(255, 0, 0));
        QCOMPARE(picture.pixel(102, 200), qRgb(51, 51, 153));
        QCOMPARE(picture.pixel(300, 300), qRgb(51, 51, 153));
    }

    void spreadDialogOffersItsLists() {
        ModalScript script;
        // A failed check inside a step returns from the lambda before Cancel is clicked. The
        // script then finds the dialog still open with no step left and closes it, so trigger()
        // returns even then.
        script.then([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Random Object Placement"));
            QCOMPARE(w->size(), QSize(317, 175));
            auto* count = Named<QComboBox>(w, "Combo1");
            QCOMPARE(count->count(), 2000);
            QCOMPARE(count->currentText(), QString("1"));
            QCOMPARE(count->itemText(1999), QString("2000"));
            for (const char* name : {"Combo2", "Combo3"}) {
                // The entries rise by 0.25 from 0, so entry 50 is 12.5 and entry 1000 is 250,
                // which makes 1001 entries with the zero.
                auto* heights = Named<QComboBox>(w, name);
                QCOMPARE(heights->count(), 1001);
                QCOMPARE(heights->currentText(), QString("0"));
                QCOMPARE(heights->itemText(1), QString("0.25"));
                QCOMPARE(heights->itemText(50), QString("12.5"));
                QCOMPARE(heights->itemText(1000), QString("250"));
            }
            QVERIFY(Named<QCheckBox>(w, "Check1")->isChecked());
            Named<QPushButton>(w, "CancelButton")->click();
        });
        f->action("&Add Random Spread")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(f->document().ObjectCount(), 0);
    }

    // Equal limits are refused too. The click on OK does not return until the message box it opens
    // is answered, so the second step runs inside the first. The dialog survives the refusal and
    // needs the third step to close it.
    void spreadRefusesLimitsInTheWrongOrder() {
        ModalScript script;
        script
            .then([](QWidget* w) { Named<QPushButton>(w, "OKButton")->click(); }) // both limits 0
            .answerBox(QMessageBox::Ok)
            .then([](QWidget* w) { Named<QPushButton>(w, "CancelButton")->click(); });
        f->action("&Add Random Spread")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(script.boxes().at(0).text, QString("You cannot set the lower limit to be equal or greater than the "
                                                    "upper limit. Please Correct this."));
        QCOMPARE(script.boxes().at(0).title, QString("ridgewright"));
        QCOMPARE(script.boxes().at(0).icon, QMessageBox::Critical);
        QCOMPARE(f->document().ObjectCount(), 0);
    }

    void spreadPlacesObjectsWithinTheLimits() {
        HalfRaised(f->document());
        WriteSettings(f->document(), [&](WorldSettings& s) { s.WaterLevel = 10; }); // land from height 20
        ModalScript script;
        script.then([](QWidget* w) {
            // Combo2 is the upper limit and Combo3 the lower one, which stays at its default of 0
            // here.
            Named<QComboBox>(w, "Combo1")->setCurrentText("40");
            Named<QComboBox>(w, "Combo2")->setCurrentText("250");
            Named<QPushButton>(w, "OKButton")->click();
        });
        f->action("&Add Random Spread")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(f->document().ObjectCount(), 40);
        QCOMPARE(objects()->model()->rowCount(), 40);
        // Objects are numbered from 1, so the 40 placed ones sit at indexes 1 to 40.
        for (int i = 1; i <= 40; ++i) {
            const ObjectEntry& e = f->document().Objects()[i];
            QVERIFY(e.height / 10.0f >= 2.0f);
            // Holds only when x is a multiple of 0.25, the same step the position slider uses.
            QCOMPARE(e.x * 4.0f, std::nearbyint(e.x * 4.0f));
        }
    }

    void spreadWithImpossibleLimitsStopsAndSaysSo() {
        auto random = std::make_unique<CountingRandom>();
        // The document takes ownership of the source in the next line, so this plain pointer is
        // kept to read the count afterwards. It is valid only while the document keeps that
        // source.
        CountingRandom* counter = random.get();
        f->document().setRandomSource(std::move(random));
        ModalScript script;
        script.then([](QWidget* w) {
            Named<QComboBox>(w, "Combo1")->setCurrentText("5");
            Named<QComboBox>(w, "Combo2")->setCurrentText("250");
            Named<QComboBox>(w, "Combo3")->setCurrentText("10"); // the landscape is flat at 0
            Named<QPushButton>(w, "OKButton")->click();
        });
        script.answerBox(QMessageBox::Ok);
        f->action("&Add Random Spread")->trigger();
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(f->document().ObjectCount(), 0);
        QCOMPARE(script.boxes().at(0).title, QString("ridgewright"));
        QVERIFY(script.boxes().at(0).text.startsWith("Only 0 of the 5 objects could be placed"));
        // Each attempt takes two draws, so one object's worth of attempts is used up. Trying all
        // five would have cost five times as many. The L suffix matches the type of draws, as
        // QCOMPARE wants both sides alike.
        QCOMPARE(counter->draws, 2L * kSpreadAttemptsPerObject); // it gave up on the first object
    }
};

// Supplies a main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ObjectEditingTest)
#include "ObjectEditingTest.moc"

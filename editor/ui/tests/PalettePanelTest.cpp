// The texture palette panel: six clickable pictures whose files the texture generator samples.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest>
#include <optional>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "editor/ui/PalettePanel.h"
#include "shared/testing/HostilePictures.h"
#include "shared/testing/ResourceLimits.h"

using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {
// sendEvent delivers at once and returns when the widget has handled the event, so an event on the
// stack is enough. The release carries NoButton as its held buttons because Qt reports the state
// after the event. The point (5, 5) lies inside a 65 by 57 picture.
void Click(QWidget* widget) {
    const QPointF at(5, 5);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

// Must match the dialog's filter text to the letter, as the tests compare the whole recorded
// dialog entry.
const QString kFilters =
    "PNG (*.png);;JPEG (*.jpg *.jpeg);;Compuserve GIF (*.gif);;Windows bitmap (*.bmp);;TGA (*.tga)";

// One pixel is enough, because the pictures the tests load successfully are filled with a single
// colour.
QRgb Thumbnail(QLabel* image) { return image->pixmap().toImage().pixel(0, 0); }
} // namespace

// Clicks a palette slot, lets a prepared script answer the file dialog and any message, then
// checks two things that must agree: the path the panel reports for the slot and the picture its
// label shows. Each test function gets its own window and folder.
class PalettePanelTest : public QObject {
    Q_OBJECT
    std::optional<WindowFixture> f;
    PalettePanel* panel() { return Named<PalettePanel>(&f->window(), "Frame4"); }
    QLabel* image(int slot) { return Named<QLabel>(&f->window(), QString("imgPalette%1").arg(slot).toLatin1()); }

    // `script` must already hold its answers, since the click is what opens the dialog.
    void choose(int slot, ModalScript& script) {
        Click(image(slot));
        ORVALIS_WAIT_FOR_SCRIPT(script);
    }

  private slots:
    void init() {
        // Comes first because the fixture owns the folder the pictures are written to.
        f.emplace();
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        QVERIFY(red.save(f->folder() + "/red.bmp", "BMP"));
        QFile junk(f->folder() + "/junk.bmp");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // Begins with the "BM" signature of a bitmap and has the right extension, so only decoding
        // can tell that it is no picture.
        junk.write("BM this is not a bitmap");
    }
    void cleanup() { f.reset(); }

    void slotsAreLabelledAndSized() {
        const char* captions[] = {
            "0 meters", "85 meters", "170 meters", "255 meters", "Gradient of 5 - 15 meters", "Gradient of 15+ meters"};
        QStringList shown;
        // The captions are looked for among all labels of the panel, so their presence is checked
        // but not which slot each one stands beside.
        for (QLabel* label : panel()->findChildren<QLabel*>()) shown << label->text();
        for (int slot = 0; slot < 6; ++slot) {
            QVERIFY(shown.contains(captions[slot]));
            QCOMPARE(image(slot)->size(), QSize(65, 57));
            QCOMPARE(image(slot)->property("index").toInt(), slot);
            // The label stretches its pixmap to the fixed slot size, so pictures of any size fill
            // it.
            QVERIFY(image(slot)->hasScaledContents());
        }
    }

    void chosenPictureFillsTheSlot() {
        ModalScript script;
        script.chooseFile("red.bmp");
        choose(3, script);
        QCOMPARE(panel()->paletteFiles()[3], (f->folder() + "/red.bmp").toStdString());
        QCOMPARE(Thumbnail(image(3)), qRgb(255, 0, 0));
        // A dialog is recorded as title, start folder and filters, joined by "|". Without a
        // "palettes" folder it starts in the program folder.
        QCOMPARE(script.fileDialogs().at(0), "Load|" + f->folder() + "|" + kFilters);
    }

    void dialogOpensThePalettesFolderFirst() {
        // The folder is made after init has built the window, so the panel has to look for it when
        // the dialog opens, not once at construction.
        QVERIFY(QDir(f->folder()).mkdir("palettes"));
        QImage green(4, 4, QImage::Format_RGB32);
        green.fill(qRgb(0, 200, 0));
        QVERIFY(green.save(f->folder() + "/palettes/green.png", "PNG"));
        ModalScript script;
        script.chooseFile("green.png");
        choose(0, script);
        QCOMPARE(script.fileDialogs().at(0), "Load|" + f->folder() + "/palettes|" + kFilters);
        QCOMPARE(panel()->paletteFiles()[0], (f->folder() + "/palettes/green.png").toStdString());
        QCOMPARE(Thumbnail(image(0)), qRgb(0, 200, 0));
    }

    // Slot 1 is filled first so that there is something to lose: after the failed load both the
    // path and the thumbnail must still be those of red.bmp.
    void undecodablePictureKeepsWhatTheSlotHad() {
        ModalScript first;
        first.chooseFile("red.bmp");
        choose(1, first);
        ModalScript second;
        second.chooseFile("junk.bmp").answerBox(QMessageBox::Ok);
        choose(1, second);
        QCOMPARE(second.boxes().at(0).title, QString("ridgewright"));
        QCOMPARE(second.boxes().at(0).icon, QMessageBox::Critical);
        QCOMPARE(panel()->paletteFiles()[1], (f->folder() + "/red.bmp").toStdString());
        QCOMPARE(Thumbnail(image(1)), qRgb(255, 0, 0));
    }

    // A picture that claims more than it holds, is cut short or is no file: refused with the
    // decoder's reason, the slot kept, and no more memory taken than a picture of the slot's size.
    void hostilePictureIsRefusedWithItsReason() {
        // Lives until the function returns, so the limit covers every picture in the loop.
        const orvalis::testing::ScopedMemoryLimit limits(200 * orvalis::testing::kMegabyte, 120);
        for (const auto& picture : orvalis::testing::HostilePictureClasses()) {
            if (picture.kind == orvalis::testing::PictureKind::Folder) continue; // the dialog opens it
            const QString name = QString("hostile-%1.bmp").arg(picture.name);
            const QString path = f->folder() + "/" + name;
            QVERIFY(orvalis::testing::PlaceHostilePicture(picture, path.toStdString()));
            // A new script for each picture keeps its list of boxes separate, so exactly one box
            // means one message for this file.
            ModalScript script;
            script.chooseFile(name).answerBox(QMessageBox::Ok);
            choose(2, script);
            QCOMPARE(script.boxes().size(), qsizetype(1));
            QCOMPARE(script.boxes().at(0).text,
                     "The picture could not be loaded, the palette keeps its previous picture.\n• " + path + " " +
                         QString::fromStdString(picture.refusal));
            // Slot 2 was never filled, so keeping its previous picture means an empty path here.
            QVERIFY(panel()->paletteFiles()[2].empty());
        }
    }

    void cancelledDialogChangesNothing() {
        ModalScript script;
        script.cancelDialog();
        choose(0, script);
        // An unused slot has an empty path and a null pixmap; a cancelled dialog must leave both
        // so and show no message.
        QVERIFY(panel()->paletteFiles()[0].empty());
        QVERIFY(image(0)->pixmap().isNull());
    }
};

QTEST_MAIN(PalettePanelTest)
#include "PalettePanelTest.moc"

// The helper that answers modal boxes: it must never leave a command waiting on a box.
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QtTest>

#include "ModalScript.h"

using namespace orvalis::editor::testing;

namespace {
// Lets events run for a while, so the script's timer fires at this point of the command.
void RunEventsFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QMessageBox::StandardButton Ask(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, "Confirm", text, QMessageBox::Yes | QMessageBox::No, parent);
    return QMessageBox::StandardButton(box.exec());
}

void Tell(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, "Notice", text, QMessageBox::Ok, parent);
    box.exec();
}

// Like a save dialog that asks before overwriting: after the question closes it stays the active
// modal widget for a moment before it accepts itself.
class AskingDialog final : public QDialog {
  public:
    void accept() override {
        if (Ask(this, "Replace it?") != QMessageBox::Yes) return;
        RunEventsFor(60);
        QDialog::accept();
    }
};

// The command under test: the asking dialog, then a notice when it was accepted.
int AskThenTell() {
    AskingDialog dialog;
    const int result = dialog.exec();
    if (result == QDialog::Accepted) Tell(nullptr, "Saved");
    return result;
}
} // namespace

class ModalScriptTest : public QObject {
    Q_OBJECT

  private slots:
    void aDialogStillOnItsStepDoesNotTakeTheNextOne() {
        ModalScript script;
        script.then([](QWidget* w) { static_cast<QDialog*>(w)->accept(); })
            .answerBox(QMessageBox::Yes)
            .answerBox(QMessageBox::Ok);
        QCOMPARE(AskThenTell(), int(QDialog::Accepted));
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(script.boxes().size(), size_t(2));
        QCOMPARE(script.boxes().at(1).text, QString("Saved"));
    }

    void aDialogLeftOpenByItsStepTakesTheNextOne() {
        ModalScript script;
        script.then([](QWidget* w) { static_cast<QDialog*>(w)->accept(); }).answerBox(QMessageBox::No).cancelDialog();
        QCOMPARE(AskThenTell(), int(QDialog::Rejected));
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QCOMPARE(script.boxes().size(), size_t(1));
    }

    void aBoxWithoutAStepIsClosedAndReported() {
        ModalScript script;
        script.then([](QWidget* w) { static_cast<QDialog*>(w)->accept(); }).answerBox(QMessageBox::Yes);
        QCOMPARE(AskThenTell(), int(QDialog::Accepted)); // returns although nobody answers "Saved"
        QVERIFY(script.waitUntilDone());
        QCOMPARE(script.unexpected(), 1);
        QVERIFY2(script.report().contains("unexpected: QMessageBox \"Notice\""), qPrintable(script.report()));
    }

    void aBoxOfTheWrongKindIsClosedAndReported() {
        ModalScript script;
        script.answerBox(QMessageBox::Yes);
        QDialog dialog;
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(script.waitUntilDone());
        QCOMPARE(script.unexpected(), 1);
        QVERIFY2(script.report().contains("where a message box was expected"), qPrintable(script.report()));
    }

    void aStepNeverReachedFailsWithinTheLimit() {
        ModalScript script;
        script.answerBox(QMessageBox::Ok);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!script.waitUntilDone(std::chrono::milliseconds(300)));
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY2(clock.elapsed() < 60000, "the wait must end near its own limit");
        QCOMPARE(script.report(), QString("never reached: a message box"));
    }

    void onlyTheNewestScriptAnswers() {
        ModalScript older;
        older.answerBox(QMessageBox::No);
        {
            ModalScript newer;
            newer.answerBox(QMessageBox::Yes);
            QCOMPARE(Ask(nullptr, "Which one?"), QMessageBox::Yes);
            ORVALIS_WAIT_FOR_SCRIPT(newer);
        }
        QCOMPARE(Ask(nullptr, "And now?"), QMessageBox::No); // the older one answers again
        ORVALIS_WAIT_FOR_SCRIPT(older);
    }
};

QTEST_MAIN(ModalScriptTest)
#include "ModalScriptTest.moc"

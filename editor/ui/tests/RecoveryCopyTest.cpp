// The recovery copy: an editor killed after a change leaves a copy that the next start offers
// once, with the same heights; a save or a clean exit leaves none.
#include <QProcess>
#include <QtTest>
#include <filesystem>

#include "ModalScript.h"
#include "RecoveryHeights.h"
#include "editor/ui/EditorWindow.h"

using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {
// Editors run against one recovery folder and the tests watch recovery.lnd appear and vanish in
// it. The folder belongs to the test object and outlives a single test function, so a copy left by
// one test would be met by the next. The kill test needs a child process, because a window
// destroyed in this process would run its clean exit. The other tests stay in process and wait on
// the file itself. The short interval passed through session() keeps those waits brief.
constexpr auto kOften = std::chrono::milliseconds(50);
}

class RecoveryCopyTest : public QObject {
    Q_OBJECT
    QTemporaryDir program_, data_;

    std::filesystem::path recoveryFolder() const { return (data_.path() + "/ridgewright").toStdString(); }
    std::filesystem::path copy() const { return recoveryFolder() / "recovery.lnd"; }
    EditorSession session() const { return {{}, recoveryFolder(), kOften}; }

    // Lets the window's timers run until `done`, for at most ten seconds.
    static bool WaitFor(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 10000) QTest::qWait(20);
        // Asked once more, so a condition that came true during the last wait still counts.
        return done();
    }

  private slots:
    void aKilledEditorsWorkIsOfferedOnceWithItsHeights() {
        QProcess child;
        // Only the error channel is passed through; standard output has to stay in the pipe for
        // the loop below to read.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(ORVALIS_RECOVERY_CHILD, {program_.path(), QString::fromStdString(recoveryFolder().string())});
        QVERIFY(child.waitForStarted(10000));
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        // The output is gathered because the word may arrive in pieces. A child that ends early
        // stops the loop at once instead of using up the thirty seconds.
        while (!said.contains("written") && clock.elapsed() < 30000 && child.state() == QProcess::Running)
            if (child.waitForReadyRead(1000)) said += child.readAllStandardOutput();
        QVERIFY2(said.contains("written"), said.constData());
        child.kill(); // SIGKILL: nothing of the editor's own runs any more
        QVERIFY(child.waitForFinished(10000));
        // A normal exit here would mean the child had ended by itself, and the copy would then
        // prove nothing about a kill.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(std::filesystem::exists(copy()));

        {
            EditorWindow window(program_.path().toStdString(), session());
            ModalScript script;
            script.answerBox(QMessageBox::Yes);
            QVERIFY(window.offerRecovery());
            ORVALIS_WAIT_FOR_SCRIPT(script);
            QVERIFY(script.boxes().at(0).text.contains("recovery copy"));
            // The expected heights are computed again rather than stored: at (100, 50) the sum is
            // 700 + 150 = 850, and 850 % 256 gives 82.
            for (int x = 0; x < 500; ++x)
                for (int y = 0; y < 500; ++y)
                    if (window.document().height(x, y) != RecoveryHeight(x, y))
                        QFAIL(qPrintable(QString("height (%1, %2) differs").arg(x).arg(y)));
            QVERIFY(window.hasUnsavedChanges());
            QVERIFY(window.packagePath().empty());
        } // a clean exit
        QVERIFY(!std::filesystem::exists(copy()));
        QVERIFY(!std::filesystem::exists(recoveryFolder() / "recovery.lock")); // nothing is left behind
        EditorWindow next(program_.path().toStdString(), session());
        ModalScript none;
        QVERIFY(!next.offerRecovery());
        ORVALIS_WAIT_FOR_SCRIPT(none);
        QVERIFY(none.boxes().empty());
    }

    void aDeclinedCopyIsGone() {
        {
            auto window = std::make_unique<EditorWindow>(program_.path().toStdString(), session());
            SetRecoveryHeights(window->document());
            QVERIFY(WaitFor([&] { return std::filesystem::exists(copy()); }));
            // The copy is set aside because the window's clean exit at the end of this scope
            // removes the real one.
            std::filesystem::copy_file(copy(), copy().string() + ".kept");
        }
        std::filesystem::rename(copy().string() + ".kept", copy()); // as a kill would have left it
        EditorWindow window(program_.path().toStdString(), session());
        ModalScript script;
        script.answerBox(QMessageBox::No);
        QVERIFY(!window.offerRecovery());
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QVERIFY(!std::filesystem::exists(copy()));
        QVERIFY(!window.hasUnsavedChanges());
    }

    void savedWorkLeavesNoCopyAndASecondEditorKeepsNone() {
        EditorWindow window(program_.path().toStdString(), session());
        // Built while the first window is alive and on the same folder, so the first one keeps the
        // copy. The order of these two lines decides which window that is.
        EditorWindow second(program_.path().toStdString(), session());
        SetRecoveryHeights(window.document());
        SetRecoveryHeights(second.document());
        QVERIFY(WaitFor([&] { return std::filesystem::exists(copy()); }));
        ModalScript script;
        script.answerBox(QMessageBox::Save).chooseFile("kept").answerBox(QMessageBox::Ok);
        QVERIFY(window.close());
        ORVALIS_WAIT_FOR_SCRIPT(script);
        QVERIFY(!std::filesystem::exists(copy()));
        QTest::qWait(200); // several intervals: the second editor writes nothing meanwhile
        QVERIFY(!std::filesystem::exists(copy()));
    }
};

QTEST_MAIN(RecoveryCopyTest)
#include "RecoveryCopyTest.moc"

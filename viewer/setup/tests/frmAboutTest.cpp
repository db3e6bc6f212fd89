// The about window and the progress window on the offscreen platform.
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "viewer/setup/frmAbout.h"
#include "viewer/setup/frmProgress.h"

using namespace orvalis::viewer;

namespace {

// The labels share one object name, so their Index property tells them apart and the order of
// findChildren does not matter. An index outside the lines makes at() throw, and a line without a
// label stays null.
std::vector<QLabel*> ByIndex(const frmAbout& about) {
    std::vector<QLabel*> lines(frmAbout::kLineCount, nullptr);
    for (QLabel* label : about.findChildren<QLabel*>("lblAbout"))
        lines.at(static_cast<size_t>(label->property("Index").toInt())) = label;
    return lines;
}

QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

} // namespace

// Qt Test runs each private slot as a test of its own, and each builds its own window, so no
// scroll position carries over.
class frmAboutTest : public QObject {
    Q_OBJECT
  private slots:
    void windowAndLinesAtLoad() {
        frmAbout about;
        QCOMPARE(about.windowTitle(), QString("About Orvalis"));
        QCOMPARE(about.size(), QSize(312, 168));
        QCOMPARE(about.palette().color(QPalette::Window), QColor(64, 64, 64));
        QVERIFY(about.windowFlags() & Qt::Tool);
        QVERIFY(!(about.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
        const auto lines = ByIndex(about);
        QCOMPARE(lines[0]->text(), QString("Orvalis Explorer"));
        QVERIFY(lines[0]->font().bold());
        QCOMPARE(lines[2]->text(), QString("Version: 0.7.741"));
        QCOMPARE(lines[4]->text(), QString("Lead Programmer:"));
        QCOMPARE(lines[7]->text(), QString("Graphics:"));
        QCOMPARE(lines[10]->text(), QString("Additional thanks to:"));
        QCOMPARE(lines[12]->text(), QString("Visitors to my website"));
        QCOMPARE(lines[14]->text(), QString("To Contact me:"));
        QVERIFY(lines[14]->font().bold());
        QVERIFY(!lines[12]->font().bold());
        QCOMPARE(lines[21]->text(), QString("Thank you for your interest in my work"));
        QCOMPARE(lines[22]->text(), QString("- Click To Close -"));
        for (int k : {3, 6, 9, 13, 17, 20}) QVERIFY(lines[static_cast<size_t>(k)]->text().isEmpty());
        // Blank lines are checked too: each spans the window's 312 pixels and is 14 high, which is
        // also the spacing used once the roll has restarted.
        for (QLabel* line : lines) {
            QVERIFY(!line->text().contains('@'));
            QVERIFY(!line->text().contains("http"));
            QCOMPARE(line->height(), 14);
            QCOMPARE(line->width(), 312);
            QCOMPARE(line->x(), 0);
        }
        QCOMPARE(about.Timer()->objectName(), QString("Timer1"));
        QCOMPARE(about.Timer()->interval(), 10);
    }

    void everyLineStartsBelowInBlue() {
        // The window's timer needs an event loop to fire. None runs here, so the lines are still
        // where the constructor put them.
        frmAbout about;
        const auto lines = ByIndex(about);
        // Line k sits at 168 + 16k; v = (top - 84) / 84 > 1, so red 0, blue 255, green 128 v up to 255.
        const struct {
            int line, top, green;
        } expected[] = {{0, 168, 128}, {1, 184, 152}, {2, 200, 177}, {5, 248, 250}, {6, 264, 255}, {22, 520, 255}};
        for (const auto& e : expected) {
            const QLabel* line = lines[static_cast<size_t>(e.line)];
            QCOMPARE(line->y(), e.top);
            QCOMPARE(TextColour(line), QColor(0, e.green, 255));
        }
    }

    void colourByDistanceFromTheMiddle() {
        // The distance v is |top - 84| / 84, where 84 is half the window's height. Red falls as
        // 255 * (1 - v) and stops at 0, while green grows as 128 v and blue as 255 v up to 255.
        // Tops 0 and 168 are equally far away and share a colour.
        QCOMPARE(frmAbout::LineColour(84), QColor(255, 0, 0));
        QCOMPARE(frmAbout::LineColour(0), QColor(0, 128, 255));
        QCOMPARE(frmAbout::LineColour(168), QColor(0, 128, 255));
        QCOMPARE(frmAbout::LineColour(42), QColor(128, 64, 128)); // v = 0.5: 127.5 and 127.5 go to the even 128
        QCOMPARE(frmAbout::LineColour(-84), QColor(0, 255, 255)); // v = 2: green 256 limited
    }

    void theRollRestartsCloserTogether() {
        frmAbout about;
        // Only the steps counted below may move the lines.
        about.Timer()->stop();
        const auto lines = ByIndex(about);
        // Line 22 starts at 520 and must pass above -10: 531 steps.
        for (int i = 0; i < 530; ++i) about.ScrollStep();
        QCOMPARE(lines[22]->y(), -10);
        QCOMPARE(lines[0]->y(), 168 - 530);
        QCOMPARE(TextColour(lines[22]), frmAbout::LineColour(-10));
        about.ScrollStep();
        for (int k = 0; k < frmAbout::kLineCount; ++k) QCOMPARE(lines[static_cast<size_t>(k)]->y(), 168 + 14 * k);
        about.ScrollStep();
        QCOMPARE(lines[0]->y(), 167);
        // v = 83/84: red 255/84 = 3.04, green 126.48, blue 251.96
        QCOMPARE(TextColour(lines[0]), QColor(3, 126, 252));
    }

    void aClickClosesAndTheNextOpeningStartsAfresh() {
        // The labels lie on top of the window, so a click on a line has to close it just as a
        // click beside the lines does.
        for (bool onLine : {true, false}) {
            frmAbout about;
            about.show();
            QVERIFY(QTest::qWaitForWindowExposed(&about, 60000));
            QTRY_VERIFY_WITH_TIMEOUT(ByIndex(about)[0]->y() < 168, 60000); // the timer is rolling
            if (onLine)
                QTest::mouseClick(ByIndex(about)[0], Qt::LeftButton);
            else
                QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(!about.isVisible());
            QCOMPARE(about.result(), int(QDialog::Accepted));
        }
        frmAbout again;
        QCOMPARE(ByIndex(again)[0]->y(), 168);
    }

    void progressBarSteps() {
        int pauses = 0;
        // The pause is passed in, so the test counts the waits instead of sleeping through 113 *
        // 25 = 2825 ms.
        frmProgress progress(nullptr, [&pauses](int ms) {
            QCOMPARE(ms, 25);
            ++pauses;
        });
        QCOMPARE(progress.windowTitle(), QString("Please Wait: Scanning Hardware"));
        QCOMPARE(progress.size(), QSize(300, 16));
        QCOMPARE(progress.LastPercentage(), 0.0f);
        auto* bar = progress.findChild<QWidget*>("shpProgress");
        QVERIFY(bar);
        QCOMPARE(bar->palette().color(QPalette::Window), QColor(128, 128, 255));
        QCOMPARE(bar->x(), 0);
        // One percent is 3 pixels, after rounding to a whole percent: step 1 is 8.33%, taken as 8,
        // so 24; step 2 is 16.67%, taken as 17, so 51.
        const int expectedWidths[13] = {0, 24, 51, 75, 99, 126, 150, 174, 201, 225, 249, 276, 300};
        for (int k = 0; k <= 12; ++k) {
            progress.UpdateProgress(static_cast<float>(k) / 12.0f * 100.0f);
            QCOMPARE(bar->width(), expectedWidths[k]);
        }
        // 100 whole percents plus one for each of the 13 calls. That fits counting from the old
        // percentage to the new with both ends included: 1 pause for 0 to 0, 9 for 0 to 8.
        QCOMPARE(pauses, 113);
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The class with
// Q_OBJECT is defined in a .cpp file, so its moc output has to be included here, after the class.
QTEST_MAIN(frmAboutTest)
#include "frmAboutTest.moc"

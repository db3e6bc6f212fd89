// How a setup window starts: the previous cycle's error line under its controls, and a package
// named on the command line brought into the landscape folder and chosen.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "SetupFixture.h"
#include "viewer/setup/LandscapeArgument.h"

using namespace orvalis::viewer;
using namespace orvalis::viewer::testing;

namespace {
// Sample of the text a failed cycle leaves behind. The test only compares it with what the window
// gives back, so its wording carries no meaning here.
const QString kSkyError = "Error occured in CGraphics::InitialiseGraphicsEngine()52,Bad file name or number (tex/)";
}

// Every slot builds its own SetupFixture, so a package copied or a choice made in one test cannot
// reach the next.
class SetupStartTest : public QObject {
    Q_OBJECT

  private slots:
    void theLastErrorLineStandsUnderTheControls() {
        SetupFixture f;
        const auto window = f.Window();
        window->show();
        // Widgets are looked up by object name and type. A renamed label comes back as null, which
        // the check below reports before anything dereferences it.
        auto* line = window->findChild<QLabel*>("lblLastError");
        QVERIFY(line);
        QVERIFY(line->isHidden()); // a cycle without error shows nothing
        window->ShowLastError(kSkyError);
        QVERIFY(line->isVisible());
        QCOMPARE(window->LastErrorShown(), kSkyError);
        const QWidget* lowest = window->findChild<QPushButton*>("cmdContinue");
        // Both rectangles are measured in the coordinates of the widget's parent. QRect::bottom()
        // is top + height - 1, so a label starting directly below the button passes.
        QVERIFY(line->geometry().top() >= lowest->geometry().bottom());
        QVERIFY(window->rect().contains(line->geometry()));
        // An empty text takes the line away again, so a later cycle without an error does not keep
        // showing the old one.
        window->ShowLastError({});
        QVERIFY(line->isHidden());
        QVERIFY(window->LastErrorShown().isEmpty());
    }

    void aChosenLandscapeIsSelected() {
        SetupFixture f;
        const auto window = f.Window();
        // The name differs from the file "hills.lnd" only in case: it must be found, and the list
        // must go on showing the spelling on disk.
        QVERIFY(window->ChooseLandscape("HILLS.lnd"));
        QCOMPARE(window->findChild<QListWidget*>("File1")->currentItem()->text(), QString("hills.lnd"));
        // A name that matches nothing returns false and leaves the earlier choice standing.
        QVERIFY(!window->ChooseLandscape("none.lnd"));
        QCOMPARE(window->findChild<QListWidget*>("File1")->currentItem()->text(), QString("hills.lnd"));
    }

    void onlyAPackageArgumentStartsTheWindow() {
        SetupFixture f;
        // The name has no extension, so only the leading bytes PK 3 4, the signature of a zip
        // entry, can mark it as a package. The length 8 is four signature bytes plus "rest".
        f.folder.Write("zipped", std::string("PK\x03\x04rest", 8));
        f.folder.Write("text.txt", "plain");
        const std::string zipped = (f.folder.path() / "zipped").string(),
                          text = (f.folder.path() / "text.txt").string();
        // Either the ending, in any case, or the contents make a package. "/x/A B.LND" is never
        // created here and still counts by its ending, while the existing "text.txt" fails on
        // both.
        const struct {
            std::vector<std::string> arguments;
            bool package;
        } rows[] = {{{"Orvalis", "hills.lnd"}, true},
                    {{"Orvalis", "/x/A B.LND"}, true},
                    {{"Orvalis", zipped}, true},
                    {{"Orvalis", text}, false},
                    {{"Orvalis", "--help"}, false},
                    {{"Orvalis"}, false},
                    {{"Orvalis", "--snapshot", "a.png"}, false}};
        for (const auto& row : rows) {
            // argv needs writable char pointers, so the strings are copied first. They must not be
            // added to or moved once their addresses are taken. No null pointer ends the list, so
            // only the count bounds it.
            std::vector<std::string> copies = row.arguments;
            std::vector<char*> argv;
            for (std::string& a : copies) argv.push_back(a.data());
            QCOMPARE(IsLandscapeArgument(int(argv.size()), argv.data()), row.package);
        }
    }

    void aPackageIsCopiedInAndReplacesOnlyWhenAllowed() {
        SetupFixture f;
        const std::filesystem::path hmp = f.folder.path() / "hmp";
        std::filesystem::create_directory(f.folder.path() / "elsewhere");
        f.folder.Write("elsewhere/new.lnd", "new");
        f.folder.Write("elsewhere/hills.lnd", "other hills");
        f.folder.Write("elsewhere/same.lnd", "same");
        f.folder.Write("hmp/same.lnd", "same");
        f.folder.Write("elsewhere/byContents", "PK\x03\x04");
        QStringList asked;
        // Makes the callback that is asked before a replacement. The list is captured by reference
        // to collect the names, the answer by value because the returned lambda outlives this
        // call's parameter.
        auto answer = [&](bool yes) {
            return [&asked, yes](const std::string& name) {
                asked << QString::fromStdString(name);
                return yes;
            };
        };
        const std::filesystem::path elsewhere = f.folder.path() / "elsewhere";

        // With the answer "no", these three calls succeed only if no question is needed: a new
        // name, a file already in the folder, and an equal file of the same name.
        QCOMPARE(*PlaceLandscape(elsewhere / "new.lnd", hmp, answer(false)), std::string("new.lnd"));
        QCOMPARE(orvalis::testing::ReadBytes(hmp / "new.lnd"), std::string("new"));
        QCOMPARE(*PlaceLandscape(hmp / "new.lnd", hmp, answer(false)), std::string("new.lnd")); // already there
        QCOMPARE(*PlaceLandscape(elsewhere / "same.lnd", hmp, answer(false)), std::string("same.lnd"));
        QVERIFY(asked.isEmpty());

        // A declined replacement is a result holding an empty name, unlike the missing source
        // further down, which gives no result at all.
        QCOMPARE(*PlaceLandscape(elsewhere / "hills.lnd", hmp, answer(false)), std::string());
        QCOMPARE(orvalis::testing::ReadBytes(hmp / "hills.lnd"), std::string("x")); // kept
        QCOMPARE(*PlaceLandscape(elsewhere / "hills.lnd", hmp, answer(true)), std::string("hills.lnd"));
        QCOMPARE(orvalis::testing::ReadBytes(hmp / "hills.lnd"), std::string("other hills"));
        QCOMPARE(asked, QStringList({"hills.lnd", "hills.lnd"}));

        // Four signature bytes are too short to hold an entry name, so the file's own name is used
        // with ".lnd" added.
        QCOMPARE(*PlaceLandscape(elsewhere / "byContents", hmp, answer(false)), std::string("byContents.lnd"));
        // Builds the start of a zip entry: 4 + 22 bytes reach offset 26, where the name's length
        // stands, followed by the extra field's length at 28 and the name at 30. The explicit
        // lengths keep the zero bytes.
        std::string zipped("PK\x03\x04", 4);
        zipped += std::string(22, '\0') + std::string("\x09\x00\x00\x00", 4) + "Vale.LND" + "rest";
        // "Vale.LND" has 8 characters, and this count replaces the 9 written above. The name read
        // from the entry then wins over "download", its upper-case ending unchanged.
        zipped[26] = 8;
        f.folder.Write("elsewhere/download", zipped);
        QCOMPARE(*PlaceLandscape(elsewhere / "download", hmp, answer(false)), std::string("Vale.LND"));
        QVERIFY(!PlaceLandscape(elsewhere / "gone.lnd", hmp, answer(true)));
        for (const auto& entry : std::filesystem::directory_iterator(hmp))
            QVERIFY2(entry.path().filename().string()[0] != '.', entry.path().c_str()); // no copy left half-way
    }
};

QTEST_MAIN(SetupStartTest)
#include "SetupStartTest.moc"

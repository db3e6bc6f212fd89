// The editor with a package of 10,000 objects: what opening it costs beside an empty package, and
// the object panel's list working through selection and deletion at that size.
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <optional>
#include <string>

#include "ModalScript.h"
#include "WindowFixture.h"
#include "editor/document/LandscapeFile.h"
#include "shared/Package.h"
#include "shared/testing/ProcessMemory.h"

using namespace orvalis;
using namespace orvalis::editor;
using namespace orvalis::editor::testing;

namespace {
constexpr int kObjects = 10000;
constexpr size_t kMiB = 1024 * 1024;

void WritePackage(const std::filesystem::path& path, int objects) {
    LandscapePackage package;
    package.cells.resize(static_cast<size_t>(kCells));
    package.settings.SkyTextureNames = {"sky0090.jpg", "sky90180.jpg", "sky180270.bmp", "sky270360.tga"};
    for (int i = 0; i < objects; ++i)
        package.objects.push_back({static_cast<float>(i % 500), 1.0f, static_cast<float>(i / 500), 1.0f, "tree.x"});
    QVERIFY(WritePackageFile(path, package));
}

// The growth of the peak resident size while a fresh window opens `path`.
size_t OpenCost(const std::filesystem::path& path) {
    WindowFixture f;
    const orvalis::testing::ResidentPeak peak;
    if (!OpenLandscape(f.document(), path, f.window())) return ~size_t{0};
    QCoreApplication::processEvents();
    return peak.bytes();
}
} // namespace

class ObjectListScaleTest : public QObject {
    Q_OBJECT
  private slots:
    void openingTenThousandObjectsCostsLittleMoreThanNone() {
        QTemporaryDir folder;
        const std::filesystem::path full = folder.filePath("forest.lnd").toStdString();
        const std::filesystem::path empty = folder.filePath("plain.lnd").toStdString();
        WritePackage(full, kObjects);
        WritePackage(empty, 0);
        // The objects first, in a fresh process: memory freed after it can only make the plain
        // package's figure smaller, never the difference.
        const size_t withObjects = OpenCost(full);
        const size_t without = OpenCost(empty);
        qInfo("open: %zu MiB with %d objects, %zu MiB without", withObjects / kMiB, kObjects, without / kMiB);
        QVERIFY(withObjects != ~size_t{0} && without != ~size_t{0});
        QVERIFY2(withObjects <= without + 100 * kMiB, "more than 100 MiB for the objects");
    }

    // Selecting shows the object, Delete and New rebuild the list, all with 10,000 lines shown.
    void panelSelectsAndDeletesAmongTenThousandObjects() {
        WindowFixture f;
        const std::filesystem::path full = f.path("forest.lnd");
        WritePackage(full, kObjects);
        QVERIFY(OpenLandscape(f.document(), full, f.window()));
        f.window().show();
        QCoreApplication::processEvents();
        auto* list = Named<QListView>(&f.window(), "lstObjects");
        QCOMPARE(list->model()->rowCount(), kObjects);

        for (const char* line : {"Object: 5000", "Object: 1", "Object: 10000"}) {
            QVERIFY(SelectViewLine(list, line));
            list->scrollTo(list->currentIndex());
            QCoreApplication::processEvents();
            Named<QPushButton>(&f.window(), "cmdObjDelete")->click();
            QCoreApplication::processEvents();
        }
        const QStringList lines = ViewLines(list);
        QCOMPARE(lines.size(), kObjects - 3);
        QCOMPARE(lines.first(), QString("Object: 2"));
        QCOMPARE(lines.last(), QString("Object: 9999"));
        QVERIFY(!lines.contains("Object: 5000"));
        QCOMPARE(f.document().Objects()[5000].inUse, kFalse);

        Named<QPushButton>(&f.window(), "cmdObjNew")->click();
        QCOMPARE(ViewLines(list).last(), QString("Object: 10001"));
        QVERIFY(SelectViewLine(list, "Object: 4242"));
        QCOMPARE(Named<QSlider>(&f.window(), "sldObjPosX")->value(), (4241 % 500) * 4);
    }
};

QTEST_MAIN(ObjectListScaleTest)
#include "ObjectListScaleTest.moc"

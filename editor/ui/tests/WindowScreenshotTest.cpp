// The real window on an X server: after a few modifiers and a render it shows a landscape.
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/ui/EditorWindow.h"

using namespace orvalis::editor;

namespace {
// The two pictures agree on a grid of sample points.
bool SameSamples(const QImage& a, const QImage& b) {
    for (int y = 0; y < 500; y += 5)
        for (int x = 0; x < 500; x += 5)
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff)) return false;
    return true;
}
} // namespace

class WindowScreenshotTest : public QObject {
    Q_OBJECT
  private slots:
    void screenshotShowsTheLandscape() {
        QTemporaryDir folder;
        EditorWindow window(folder.path().toStdString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 60000));

        const struct {
            int type, iterations, variation, smooth, radius;
        } steps[] = {{2, 40, 600, 1, 80}, {1, 20, 200, 40, 0}, {11, 1, 500, 1, 0}};
        for (const auto& s : steps) {
            window.findChild<QListWidget*>("lstType")->setCurrentRow(s.type);
            window.findChild<QSlider*>("sldIterations")->setValue(s.iterations);
            window.findChild<QSlider*>("sldVariation")->setValue(s.variation);
            window.findChild<QSlider*>("sldSmooth")->setValue(s.smooth);
            window.findChild<QSlider*>("sldRadius")->setValue(s.radius);
            window.findChild<QPushButton*>("cmdApply")->click();
        }
        WorldSettings settings = window.document().Settings();
        settings.WaterLevel = 40;
        window.document().setSettings(settings);
        window.document().RenderHeightMap(window);

        // The new picture reaches the screen with the window's next paint: wait for it, within a limit.
        const QPoint origin = window.centralWidget()->mapTo(&window, QPoint(2, 2));
        QPixmap shot;
        QImage preview;
        const auto grab = [&] {
            window.raise(); // above the windows of other tests sharing the display
            shot = window.screen()->grabWindow(window.winId());
            preview = shot.toImage().copy(QRect(origin, QSize(500, 500)));
            return SameSamples(preview, window.previewImage());
        };
        QTRY_VERIFY_WITH_TIMEOUT(grab(), 20000);
        QCOMPARE(shot.size() / shot.devicePixelRatio(), window.size());
        QCOMPARE(window.centralWidget()->size(), QSize(716, 522));

        // The preview's drawing area, from the screen: many shades of grey and of water.
        QSet<QRgb> colours;
        int water = 0;
        for (int y = 0; y < 500; y += 5)
            for (int x = 0; x < 500; x += 5) {
                const QRgb c = preview.pixel(x, y);
                colours.insert(c);
                if (qBlue(c) > qRed(c)) ++water;
            }
        QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));
        QVERIFY(water > 0);
        QVERIFY(water < 100 * 100);
    }
};

QTEST_MAIN(WindowScreenshotTest)
#include "WindowScreenshotTest.moc"

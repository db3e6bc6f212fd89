// The real machine under Xvfb: what the OpenGL provider reports, checked against what the render
// layer can really make; and the windows as the X server shows them.
#include <set>

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTabWidget>
#include <QtTest>

#include "SetupFixture.h"
#include "viewer/render/GlDisplay.h"
#include "viewer/setup/GlHardwareProvider.h"
#include "viewer/setup/frmAbout.h"
#include "viewer/setup/frmProgress.h"

using namespace orvalis::viewer;
using namespace orvalis::viewer::testing;

namespace {

// Reads the GL_RENDERER text from a 3.3 core context made here without the provider, which gives
// the adapter name a second source to be checked against. A context can only be made current on a
// surface, hence the offscreen one. The result is empty when the context cannot be created or made
// current.
QString RendererOfDefaultContext() {
    QOpenGLContext context;
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    // The format takes effect only when the context is created, so it must be set before create().
    context.setFormat(format);
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) return {};
    // The returned pointer belongs to OpenGL, so the text is copied into a QString while the
    // context is still current.
    const QString text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    context.doneCurrent();
    return text;
}

// A full-screen back buffer as the engine asks for one.
bool RenderLayerMakes(int32_t format, bool multisample) {
    auto display = GlDisplay::Create();
    if (!display) return false;
    PresentParameters p;
    p.backBufferWidth = 640;
    p.backBufferHeight = 480;
    p.backBufferFormat = format;
    p.backBufferCount = 1;
    // As in Direct3D, multisampling goes together with the Discard swap effect; the plain buffer
    // asks for Flip.
    p.swapEffect = multisample ? SwapEffect::Discard : SwapEffect::Flip;
    p.multiSampleType = multisample ? 2 : 0;
    auto device =
        (*display)->CreateDevice(0, RenderTarget{nullptr, QSize(640, 480)}, Behaviour::HardwareVertexProcessing, p);
    // Getting a device does not yet prove multisampling, so its capabilities must also report at
    // least the two samples asked for.
    return device && (!multisample || (*device)->GetDeviceCaps().multisampleCount >= 2);
}

// Far above what a loaded display needs; the wait ends as soon as the window shows.
constexpr int kExposeTimeoutMs = 60000;

// Shows the window, waits until it is exposed and returns what it draws. A null image means that
// it did not appear in time. The window is still visible on return, so a caller can switch tabs
// and take the next picture.
QImage Shot(QWidget& window, const char* name) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, kExposeTimeoutMs)) return {};
    // The window draws itself into the picture: the screen's pixels there may belong to a window
    // of another test sharing the display.
    const QImage image = window.grab().toImage();
    // With the variable unset or empty no file is written, and the checks on the returned image
    // run all the same.
    const QByteArray folder = qgetenv("ORVALIS_SHOT_DIR");
    if (!folder.isEmpty()) image.save(QString::fromUtf8(folder) + "/" + name + ".png");
    return image;
}

// Counts the distinct colours on every second pixel of every second row, which is enough to tell a
// drawn picture from a flat area: 100 by 50 pixels give 50 × 25 = 1250 samples. QRect's right and
// bottom are the last pixels inside, hence the <= in both loops.
int ColourCount(const QImage& image, QRect area) {
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

} // namespace

// Qt Test runs each private slot as a test of its own. Because Q_OBJECT stands in a .cpp file, the
// .moc include at the end is needed to bring in the generated code.
class GlHardwareProviderTest : public QObject {
    Q_OBJECT
  private slots:
    void primaryAdapterIsTheDefaultContext() {
        GlHardwareProvider provider;
        const auto count = provider.AdapterCount();
        QVERIFY(count.ok());
        QVERIFY(*count >= 1);
        // GetAdapterName counts adapters from 1 while the provider's own calls count from 0, so 1
        // here and 0 below mean the same adapter. The expected text is trimmed because adapter
        // names come trimmed.
        QCOMPARE(QString::fromStdString(GetAdapterName(provider, 1)), RendererOfDefaultContext().trimmed());
        const auto caps = provider.DeviceCaps(0);
        QVERIFY(caps.ok());
        QVERIFY(caps->deviceCaps & DeviceCapBits::HwTransformAndLight);
        QVERIFY(caps->rasterCaps & RasterCapBits::FogRange);
        QVERIFY(caps->caps2 & Caps2Bits::CanRenderWindowed);
        // One index past the last adapter gets two different answers: the capabilities are an
        // error, the mode list is a success with nothing in it.
        QVERIFY(!provider.DeviceCaps(*count).ok());
        QVERIFY(provider.DisplayModes(*count)->empty());
    }

    void modesFitTheScreen() {
        GlHardwareProvider provider;
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const auto modes = provider.DisplayModes(0);
        QVERIFY(modes.ok());
        // The loop's checks would also pass on an empty list, so the screen's own size has to turn
        // up at least once.
        bool screenSizeOffered = false;
        for (const AdapterMode& m : *modes) {
            QVERIFY(m.width <= screen.width() && m.height <= screen.height());
            QVERIFY(m.format == 22 || m.format == 23);
            screenSizeOffered = screenSizeOffered || (m.width == screen.width() && m.height == screen.height());
        }
        QVERIFY(screenSizeOffered);
        for (const ProbedModeSize& size : kProbedModes) {
            if (size.bits != 32) continue;
            const bool fits = size.width <= screen.width() && size.height <= screen.height();
            // CheckResolution returns the format it found, so comparing with 22 asks for the size
            // and the format at once. The answer must agree with the screen both ways: on an 800 ×
            // 600 screen 640 × 480 is found and 1024 × 768 is not.
            const bool found = CheckResolution(provider, {}, 1, size.width, size.height, 32, false) == 22;
            QCOMPARE(found, fits);
        }
    }

    void recordedFormatsAndAntiAliasingAreWhatTheRenderLayerMakes() {
        SetupFixture f;
        GlHardwareProvider provider;
        frmProgress progress(nullptr, [](int) {});
        std::vector<std::string> log;
        const HardwareSection h = PerformHardwareTest(provider, f.Store(), progress,
                                                      [&log](const std::string& line) { log.push_back(line); });
        QVERIFY(h.Primary.AdapterAvailable);
        QCOMPARE(h.Primary.Format32, 22);
        QVERIFY(h.Primary.Windowed);
        QVERIFY(h.Primary.HWTnL);
        QVERIFY(h.Primary.PureDev);
        QVERIFY(h.Primary.RangeBasedFog);
        // Either value passes as long as the record and the render layer agree, since
        // multisampling depends on the machine.
        QCOMPARE(RenderLayerMakes(22, true), h.Primary.FSAA32);
        // A 16-bit format is optional, so it is tried only when the probe recorded one.
        if (h.Primary.Format16 == 23) {
            QVERIFY(RenderLayerMakes(23, false));
            QCOMPARE(RenderLayerMakes(23, true), h.Primary.FSAA16);
        }
        // With a single adapter, the windowed question put to the second one fails and leaves the
        // only log line.
        if (!h.Secondary.AdapterAvailable) {
            QCOMPARE(log.size(), size_t(1));
            QVERIFY(QString::fromStdString(log[0]).startsWith("Error occured in ModSetup::CheckResolution() "));
        }
        qInfo("%s: 16-bit format %d, FSAA32 %d, FSAA16 %d, %s adapter(s)", h.Primary.AdapterName.c_str(),
              h.Primary.Format16, int(h.Primary.FSAA32), int(h.Primary.FSAA16),
              h.Secondary.AdapterAvailable ? "two" : "one");
    }

    void windowsOnTheScreen() {
        SetupFixture f;
        GlHardwareProvider provider;
        frmSetup setup(*f.engine, f.Store(), f.folder.path(), provider);
        QImage image = Shot(setup, "frmSetup-title");
        QVERIFY(!image.isNull());
        QWidget* picture = setup.findChild<QWidget*>("picTitle");
        // Widget positions are in logical units but the grabbed image is in device pixels; at a
        // ratio of 2 a picture at (10, 20) starts at pixel (20, 40).
        const QRect pictureArea(picture->mapTo(&setup, QPoint(0, 0)) * image.devicePixelRatio(),
                                picture->size() * image.devicePixelRatio());
        QVERIFY2(ColourCount(image, pictureArea) > 100, "the title picture is drawn");
        // Tabs are picked by position, so the indices here have to follow the order in which the
        // window adds its pages.
        setup.findChild<QTabWidget*>("tabSetup")->setCurrentIndex(1);
        QVERIFY(!Shot(setup, "frmSetup-graphics").isNull());
        setup.findChild<QTabWidget*>("tabOptions")->setCurrentIndex(2);
        QVERIFY(!Shot(setup, "frmSetup-gamma").isNull());
        setup.findChild<QTabWidget*>("tabSetup")->setCurrentIndex(4);
        QVERIFY(!Shot(setup, "frmSetup-gameplay").isNull());
        setup.hide();

        frmAbout about;
        // Waiting for exposure runs the event loop, where a live timer would scroll further;
        // stopped, the text stands exactly 200 steps on.
        about.Timer()->stop();
        for (int i = 0; i < 200; ++i) about.ScrollStep();
        image = Shot(about, "frmAbout");
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(312, 168));
        QCOMPARE(QColor(image.pixel(2, 2)), QColor(64, 64, 64));

        frmProgress progress(nullptr, [](int) {});
        progress.UpdateProgress(50.0f);
        image = Shot(progress, "frmProgress");
        // At 50 percent the bar must cover x = 10 and must not have reached x = 200, where the
        // window's background still shows.
        QCOMPARE(QColor(image.pixel(10, 8)), QColor(128, 128, 255));
        QCOMPARE(QColor(image.pixel(200, 8)), progress.palette().color(QPalette::Window));
    }
};

QTEST_MAIN(GlHardwareProviderTest)
#include "GlHardwareProviderTest.moc"

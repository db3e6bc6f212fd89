#include "editor/view3d/View3DWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "editor/document/Random.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/modifiers/Modifiers.h"
#include "editor/ui/EditorWindow.h"
#include "editor/view3d/View3D.h"
#include "editor/view3d/ViewPlacement.h"
#include "editor/view3d/ViewTextures.h"
#include "editor/view3d/tests/WaitUntil.h"
#include "shared/testing/ParamNames.h"
#include "shared/testing/ProcessMemory.h"
#include "shared/testing/TempFolder.h"
#include "viewer/render/CObject.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/world/meshimport/MeshParserPath.h"

namespace orvalis::editor {
namespace {

// Discs that change about 44% of the picture.
constexpr uint64_t kDiscSeed = 1;

const QColor kSky(90, 140, 230);

std::string LogOf(const View3DWindow& window) {
    return orvalis::testing::ReadBytes(window.scratchFolder() / "Log.txt");
}

QAction* FindAction(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* a : actions) {
        if (a->text() == caption) return a;
        if (a->menu())
            if (QAction* inner = FindAction(a->menu()->actions(), caption)) return inner;
    }
    return nullptr;
}

bool NearColour(QRgb pixel, const QColor& colour, int tolerance) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Share of the pixels in rows [top, bottom) that satisfy `test`, leaving out the status window
// (left 200 pixels) and the compass (right 64 pixels) that the viewer draws over the top corners.
double Share(const QImage& image, double top, double bottom, const std::function<bool(QRgb)>& test) {
    int hits = 0, all = 0;
    for (int y = int(top * image.height()); y < int(bottom * image.height()); ++y)
        for (int x = 208; x < image.width() - 72; x += 4, ++all) hits += test(image.pixel(x, y)) ? 1 : 0;
    return all ? double(hits) / all : 0.0;
}

int DifferentPixels(const QImage& a, const QImage& b) {
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) different += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return different;
}

// The status window slides up over the first frames; after them a still camera repeats its picture.
QImage SettledFrame(View3DWindow& window) {
    for (int i = 0; i < 25; ++i) window.renderFrame();
    return window.renderFrame();
}

void WriteSolidBmp(const std::filesystem::path& path, int size, const QColor& colour) {
    std::filesystem::create_directories(path.parent_path());
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
}

// Rolling hills between 20 and 255 (all above the water at level 0), rendered once.
void MakeHills(EditorWindow& window) {
    LandscapeDocument& doc = window.document();
    WriteHeights(doc, [&](int x, int y) {
        return static_cast<float>(137.5 + 117.5 * std::sin(x * 0.031) * std::cos(y * 0.027));
    });
}

class View3DWindowTest : public ::testing::Test {
  protected:
    View3DWindowTest() : editor(std::make_unique<EditorWindow>(folder.path().toStdString())) {}

    std::filesystem::path programFolder() const { return folder.path().toStdString(); }
    QAction* action(const QString& caption) { return FindAction(editor->menuBar()->actions(), caption); }
    View3DWindow& view() { return *editor->view3d().window(); }

    // Opens the view from the menu and waits for its first world.
    void OpenView() {
        QAction* open = action("3D &View");
        ASSERT_NE(open, nullptr);
        open->trigger();
        ASSERT_TRUE(editor->view3d().isOpen());
        view().setTickSource([] { return 0; });
        ASSERT_TRUE(WaitUntil([&] { return view().engineReady() || view().engineFailed(); }));
        ASSERT_TRUE(view().engineReady()) << LogOf(view());
        WaitForBuild();
    }
    void WaitForBuild() {
        ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() != 0; }));
    }
    // The viewer's own camera (4 behind, 1 above) at the middle looking along +z: the horizon shows.
    void LookAlongTheGround() {
        view().camera().setOffset({4.0f, 1.0f});
        view().pose().CamTarget = {250.0f, 0.0f, 100.0f};
        view().pose().CamAng = 90.0f;
        view().replaceCamera();
    }
    void UseSkyTextures() {
        for (const char* name : {"s0.bmp", "s1.bmp", "s2.bmp", "s3.bmp"})
            WriteSolidBmp(programFolder() / "tex" / name, 64, kSky);
        WriteSettings(editor->document(), [&](WorldSettings& s) {
            s.SkyTextureNames = {"s0.bmp", "s1.bmp", "s2.bmp", "s3.bmp"};
        });
    }

    QTemporaryDir folder;
    std::unique_ptr<EditorWindow> editor;
};

TEST_F(View3DWindowTest, MenuItemOpensASeparateResizableWindowThatIsNotModal) {
    QAction* open = action("3D &View");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence("F5"));
    // The view's keys are listed where the menu item is pointed at.
    for (const char* key : {"Home", "T: top view", "R: reset", "Middle or right drag: pan", "Wheel: zoom"})
        EXPECT_TRUE(open->toolTip().contains(key)) << key;
    EXPECT_EQ(open->statusTip(), open->toolTip());
    EXPECT_EQ(FindAction(editor->menuBar()->actions(), "&Landscape")->menu()->actions().contains(open), true);
    EXPECT_FALSE(editor->view3d().isOpen());
    open->trigger();
    ASSERT_TRUE(editor->view3d().isOpen());
    EXPECT_EQ(view().title(), "3D View");
    EXPECT_TRUE(view().isVisible());
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    EXPECT_NE(view().minimumSize(), view().maximumSize());
    EXPECT_EQ(view().transientParent(), nullptr);
    EXPECT_GT(view().position().x(), editor->frameGeometry().right()); // beside the editor
}

TEST_F(View3DWindowTest, ALocalEditUploadsOnlyTheTilesItChanges) {
    MakeHills(*editor);
    editor->show();
    action("&Render Height Map")->trigger();
    OpenView();
    const viewer::TexturePtr near = view().tileTexture(0, 0), far = view().tileTexture(15, 15);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    // Below the highest point, so the redraw's normalisation leaves every other height as it is.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) WriteHeight(editor->document(), x, y, 200.0f);
    const uint64_t first = view().installedBuild();
    action("&Render Height Map")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > first; }));
    EXPECT_NE(view().tileTexture(0, 0), near);
    EXPECT_EQ(view().tileTexture(15, 15), far);
}

TEST_F(View3DWindowTest, ShowsTerrainWithSkyOnlyWhereNoTerrainIs) {
    MakeHills(*editor);
    UseSkyTextures();
    editor->show();
    action("&Render Height Map")->trigger();
    OpenView();
    LookAlongTheGround();
    const QImage frame = view().renderFrame();
    ASSERT_FALSE(frame.isNull());
    frame.save(QString::fromStdString((programFolder() / "view.png").string()));
    if (const char* keep = std::getenv("ORVALIS_VIEW3D_SHOT")) frame.save(keep);
    auto sky = [](QRgb p) { return NearColour(p, kSky, 12); };
    auto drawn = [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p) > 30; };
    EXPECT_GT(Share(frame, 0.0, 0.08, sky), 0.95); // above the horizon
    EXPECT_LT(Share(frame, 0.6, 1.0, sky), 0.02);  // the ground in front
    EXPECT_GT(Share(frame, 0.6, 1.0, drawn), 0.98);
}

TEST_F(View3DWindowTest, PictureChangesAfterApplyAndRenderHeightMap) {
    MakeHills(*editor);
    editor->show();
    action("&Render Height Map")->trigger();
    OpenView();
    const QImage first = SettledFrame(view());
    EXPECT_EQ(DifferentPixels(first, view().renderFrame()), 0); // a still picture repeats exactly
    const uint64_t shown = view().installedBuild();

    ModifierParameters parameters;
    parameters.iterations = 40;
    parameters.variation = 1000;
    parameters.radius = 120;
    // A fixed sequence: how much of the picture random discs change differs from draw to draw.
    editor->document().setRandomSource(std::make_unique<EditorRandom>(kDiscSeed));
    ApplyModifier(editor->document(), 2, parameters, *editor); // Sharp Spherical
    QCoreApplication::processEvents();
    EXPECT_EQ(DifferentPixels(first, view().renderFrame()), 0); // no redraw yet, no new picture
    action("&Render Height Map")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > shown; }));
    const QImage second = view().renderFrame();
    EXPECT_GT(DifferentPixels(first, second), first.width() * first.height() / 10);
}

std::string DocumentBytes(const LandscapeDocument& doc) {
    auto bytes = [](const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); };
    std::string all = bytes(doc.Landscape().data(), doc.Landscape().size() * sizeof(LandscapeCell)) +
                      bytes(doc.UndoHeights().data(), doc.UndoHeights().size() * sizeof(float));
    for (const ObjectEntry& o : doc.Objects())
        all += bytes(&o.x, 16) + o.meshFile + bytes(&o.inUse, sizeof o.inUse) + "|";
    const WorldSettings& s = doc.Settings();
    all +=
        bytes(&s.fogRed, 7) + bytes(&s.WaterLevel, 4) + bytes(&s.WaterRoughness, 4) + std::to_string(doc.ObjectCount());
    for (const std::string& name : s.SkyTextureNames) all += name + "|";
    return all;
}

TEST_F(View3DWindowTest, DocumentStaysByteIdenticalWhileViewedAndRefreshed) {
    MakeHills(*editor);
    editor->show();
    action("&Render Height Map")->trigger();
    LandscapeDocument& doc = editor->document();
    doc.TakeUndoSnapshot();
    // Heights a save would normalise, normals it would recompute, an object height it would update.
    for (int x = 0; x < kGrid; ++x) WriteHeight(doc, x, 10, 400.0f + static_cast<float>(x));
    doc.AddObject();
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.meshFile = "tree.x"; });
    WriteObject(doc, 1, [&](ObjectEntry& o) { o.x = 250.0f, o.y = 250.0f, o.height = -5.0f; });
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 17.0f; });
    const std::string before = DocumentBytes(doc);

    OpenView();
    const uint64_t first = view().installedBuild();
    TellEverythingChanged(editor->document());
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > first; }));
    EXPECT_FLOAT_EQ(view().engine()->World().WaterLevel, 17.0f / 5.0f);
    view().renderFrame();
    view().close();
    ASSERT_TRUE(WaitUntil([&] { return !editor->view3d().isOpen(); }));
    EXPECT_EQ(DocumentBytes(doc), before);
}

TEST_F(View3DWindowTest, FollowsObjectAndSettingsEditsWithoutARedraw) {
    editor->show();
    OpenView();
    const uint64_t first = view().installedBuild();
    WorldSettings settings = editor->document().Settings();
    settings.WaterLevel = 40.0f;
    settings.WaterRoughness = 4.0f;
    editor->document().setSettings(settings);
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > first; }));
    EXPECT_FLOAT_EQ(view().engine()->World().WaterLevel, 8.0f);
    EXPECT_EQ(view().engine()->World().Settings.WaterRoughness, 4.0f);
}

TEST_F(View3DWindowTest, ClosedViewDoesNothingAndOpensAgainFresh) {
    editor->show();
    OpenView();
    view().close();
    ASSERT_TRUE(WaitUntil([&] { return !editor->view3d().isOpen(); }));
    TellEverythingChanged(editor->document());
    editor->document().setTextureFolder("hills");
    EXPECT_FALSE(editor->view3d().isOpen());
    EXPECT_TRUE(editor->view3d().idle());
    OpenView();
    EXPECT_TRUE(editor->view3d().isOpen());
}

void WriteTiles(const std::filesystem::path& folder, const QColor& colour) {
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) {
            char name[32];
            std::snprintf(name, sizeof name, "TextureMap%02d-%02d.bmp", c, r);
            WriteSolidBmp(folder / name, 256, colour);
        }
}

TEST_F(View3DWindowTest, OpenedOrSavedPackageNamesTheTextureFolder) {
    editor->show();
    OpenView();
    WriteTiles(programFolder() / "tex" / "isles", QColor(10, 200, 10));
    const uint64_t first = view().installedBuild();
    editor->document().setTextureFolder("isles");
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > first; }));
    EXPECT_TRUE(view().showsTextureTiles());
}

// Answers Yes to the next confirmation box the editor shows, within the test's patience.
void AnswerNextQuestionYes() {
    auto* poll = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->button(QMessageBox::Yes)) box->button(QMessageBox::Yes)->click();
        if (box || clock->elapsed() > kPatienceMs) {
            poll->stop();
            poll->deleteLater();
            delete clock;
        }
    });
    poll->start(10);
}

// The share of the ground (lower half) showing the magenta of the old island's tiles.
double MagentaShare(const QImage& frame) {
    return Share(frame, 0.5, 1.0, [](QRgb p) { return qRed(p) > 60 && qBlue(p) > 60 && qGreen(p) * 3 < qRed(p); });
}

TEST_F(View3DWindowTest, NewOrATilelessLandscapeShowsNoTilesOfTheOneBefore) {
    MakeHills(*editor);
    WriteTiles(programFolder() / "tex" / "island", QColor(250, 0, 250));
    editor->show();
    OpenView();
    auto shownAfter = [&](const std::function<void()>& change) {
        const uint64_t shown = view().installedBuild();
        change();
        EXPECT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > shown; }));
        return SettledFrame(view());
    };
    const QImage island = shownAfter([&] { editor->document().setTextureFolder("island"); });
    ASSERT_TRUE(view().showsTextureTiles());
    ASSERT_GT(MagentaShare(island), 0.9);

    const QImage fresh = shownAfter([&] {
        AnswerNextQuestionYes();
        action("&New")->trigger();
    });
    EXPECT_FALSE(view().showsTextureTiles());
    EXPECT_EQ(MagentaShare(fresh), 0.0);
    view().close();
    ASSERT_TRUE(WaitUntil([&] { return !editor->view3d().isOpen(); }));
    OpenView();
    EXPECT_FALSE(view().showsTextureTiles());
    EXPECT_EQ(MagentaShare(SettledFrame(view())), 0.0);

    // The island's tiles once more, then a landscape whose folder has no tiles.
    shownAfter([&] { editor->document().setTextureFolder("island"); });
    ASSERT_TRUE(view().showsTextureTiles());
    const QImage tileless = shownAfter([&] { editor->document().setTextureFolder("plain"); });
    EXPECT_FALSE(view().showsTextureTiles());
    EXPECT_EQ(MagentaShare(tileless), 0.0);
}

// A slider dragged for a while: a change every 20 ms, 60 of them. The view keeps following while
// the changes go on, taking them in at least every 25 changes (half a second of them), rather
// than waiting for the stream to end.
TEST_F(View3DWindowTest, ChangesArrivingEvery20MsStillRebuildWhileTheyGoOn) {
    editor->show();
    OpenView();
    constexpr int kChanges = 60, kMostChangesBetweenBuilds = 25;
    std::vector<uint64_t> requestedAtChange;
    QTimer drag;
    QObject::connect(&drag, &QTimer::timeout, &drag, [&] {
        requestedAtChange.push_back(editor->view3d().requestedBuilds());
        TellObjectsChanged(editor->document());
        if (requestedAtChange.size() == kChanges) drag.stop();
    });
    drag.start(20);
    ASSERT_TRUE(WaitUntil([&] { return !drag.isActive(); }));
    int sinceLastBuild = 0, longestWithoutBuild = 0;
    for (size_t k = 1; k < requestedAtChange.size(); ++k) {
        sinceLastBuild = requestedAtChange[k] > requestedAtChange[k - 1] ? 0 : sinceLastBuild + 1;
        longestWithoutBuild = std::max(longestWithoutBuild, sinceLastBuild);
    }
    EXPECT_LE(longestWithoutBuild, kMostChangesBetweenBuilds);
    EXPECT_GE(requestedAtChange.back() - requestedAtChange.front(), uint64_t(kChanges / kMostChangesBetweenBuilds));
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle(); }));
}

TEST_F(View3DWindowTest, ClosingTheEditorClosesTheView) {
    editor->show();
    OpenView();
    editor->close();
    EXPECT_FALSE(editor->view3d().isOpen());
    const QWindowList windows = QGuiApplication::topLevelWindows();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(), [](QWindow* w) { return w->title() == "3D View"; }), 0);
}

TEST_F(View3DWindowTest, RenderedTextureTilesReplaceThePreviewColours) {
    MakeHills(*editor);
    editor->show();
    action("&Render Height Map")->trigger();
    OpenView();
    EXPECT_FALSE(view().showsTextureTiles());
    const QColor tile(200, 60, 40);
    WriteTiles(programFolder() / "Tex" / "hills", tile);
    const uint64_t first = view().installedBuild();
    editor->document().setTextureFolder("hills");
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > first; }));
    EXPECT_TRUE(view().showsTextureTiles());
    const QImage frame = view().renderFrame();
    // Lit and fogged, the tiles' red still dominates the ground in front of the eye.
    EXPECT_GT(Share(frame, 0.5, 1.0, [](QRgb p) { return qRed(p) > qGreen(p) + 40 && qRed(p) > qBlue(p) + 40; }), 0.8);
}

TEST_F(View3DWindowTest, KeysAndMouseFlyTheCamera) {
    editor->show();
    OpenView();
    LookAlongTheGround();
    viewer::CameraPose& state = view().pose();
    const Vector3 target = state.CamTarget;
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(&view(), &up);
    EXPECT_EQ(state.CamTarget.x, target.x);
    EXPECT_FLOAT_EQ(state.CamTarget.z, target.z + 1.5f); // heading 90 walks along +z

    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&view(), &left);
    EXPECT_EQ(state.CamAng, 92.0f);

    const float distance = std::hypot(view().camera().offset().back, view().camera().offset().up);
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view(), &wheel);
    EXPECT_LT(std::hypot(view().camera().offset().back, view().camera().offset().up), distance);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 100), QPointF(110, 100), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(110, 100), QPointF(110, 100), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&view(), &press);
    QCoreApplication::sendEvent(&view(), &move);
    QCoreApplication::sendEvent(&view(), &release);
    EXPECT_FLOAT_EQ(state.CamAng, 92.0f - 10 * OrbitCamera::kDegreesPerPixel);
    EXPECT_FALSE(view().renderFrame().isNull());
}

TEST_F(View3DWindowTest, ResizedViewKeepsDrawing) {
    MakeHills(*editor);
    editor->show();
    action("&Render Height Map")->trigger();
    OpenView();
    view().resize(900, 500);
    ASSERT_TRUE(WaitUntil([&] {
        return view().frameSize() == QSize(900, 500) && editor->view3d().idle() && view().installedBuild() != 0;
    }));
    const QImage frame = view().renderFrame();
    EXPECT_EQ(frame.size(), QSize(900, 500));
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(Share(frame, 0.5, 1.0, [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p) > 30; }), 0.95);
}

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

struct ResizeCase {
    const char* name;
    std::vector<QSize> sizes; // visited in order while frames are drawn
};

class View3DResizeTest : public View3DWindowTest, public ::testing::WithParamInterface<ResizeCase> {
  protected:
    // Draws frames while the window system catches up; each picture is whole at the size the
    // engine draws at, or empty while a frame is not available.
    void DrawWhileResizing(int frames) {
        for (int i = 0; i < frames; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const QSize drawnAt = view().frameSize();
            const QImage frame = view().renderFrame();
            if (!frame.isNull()) {
                ASSERT_EQ(frame.size(), drawnAt);
            }
        }
    }
};

TEST_P(View3DResizeTest, ShrinkingAndGrowingWhileDrawingKeepsDrawing) {
    MakeHills(*editor);
    editor->show();
    action("&Render Height Map")->trigger();
    OpenView();
    for (int round = 0; round < 3; ++round) {
        for (const QSize& size : GetParam().sizes) {
            view().resize(size);
            // Faster than the engine is made again: the device draws at a size the window left.
            DrawWhileResizing(4);
        }
        // The last size of each round settles, so the engine is made again at it as well.
        const QSize last = GetParam().sizes.back();
        ASSERT_TRUE(WaitUntil([&] {
            view().renderFrame();
            return view().frameSize() == last && editor->view3d().idle() && view().installedBuild() != 0;
        }));
    }
    const QSize settled(640, 480);
    view().resize(settled);
    ASSERT_TRUE(WaitUntil([&] {
        view().renderFrame();
        return view().frameSize() == settled && editor->view3d().idle() && view().installedBuild() != 0;
    }));
    const QImage frame = view().renderFrame();
    ASSERT_EQ(frame.size(), settled);
    EXPECT_GT(Share(frame, 0.5, 1.0, [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p) > 30; }), 0.95);
}

// A new size makes a new engine, which starts at the viewer's own start placement; the view's
// camera stays where the user left it.
TEST_F(View3DWindowTest, AResizeKeepsTheCameraWhereItWas) {
    MakeHills(*editor);
    editor->show();
    action("&Render Height Map")->trigger();
    OpenView();
    LookAlongTheGround();
    view().pose().CamTarget = {321.0f, 0.0f, 123.0f};
    view().pose().CamAng = 33.0f;
    view().replaceCamera();
    const viewer::CameraPose before = view().pose();
    const QSize larger(700, 520);
    view().resize(larger);
    ASSERT_TRUE(WaitUntil([&] {
        view().renderFrame();
        return view().frameSize() == larger && editor->view3d().idle() && view().installedBuild() != 0;
    }));
    EXPECT_FLOAT_EQ(view().pose().CamTarget.x, before.CamTarget.x);
    EXPECT_FLOAT_EQ(view().pose().CamTarget.z, before.CamTarget.z);
    EXPECT_FLOAT_EQ(view().pose().CamAng, before.CamAng);
    EXPECT_FLOAT_EQ(view().pose().CamPos.x, before.CamPos.x);
    EXPECT_FLOAT_EQ(view().pose().CamPos.z, before.CamPos.z);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, View3DResizeTest,
    ::testing::Values(ResizeCase{"HeightByOnePixel", {{640, 481}, {640, 480}, {640, 479}, {640, 480}, {640, 478}}},
                      ResizeCase{"Heights", {{640, 700}, {640, 240}, {640, 48}, {640, 600}, {640, 100}, {640, 48}}},
                      ResizeCase{"Widths", {{1000, 480}, {320, 480}, {64, 480}, {900, 480}, {200, 480}, {64, 480}}},
                      ResizeCase{"Both",
                                 {{64, 48}, {800, 600}, {64, 48}, {1000, 700}, {300, 200}, {64, 48}, {700, 500}}}),
    orvalis::testing::ByNameMember());

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

struct FlatCase {
    const char* name;
    float height;     // everywhere but one corner point at 255, in editor units
    float waterLevel; // the ground is at the water's height when height = 2 · waterLevel
    std::array<uint8_t, 3> fog;
    std::array<uint8_t, 4> water; // red, green, blue, alpha
    QColor sky;                   // the plain sky the view shows without sky textures
};

class View3DFlatTest : public View3DWindowTest, public ::testing::WithParamInterface<FlatCase> {};

// Ground and water at the same height show the ground, in the preview's colour for that height,
// in one even colour (no stripes of water where the two fight over the depth); the missing sky is
// plain.
TEST_P(View3DFlatTest, AFlatLandscapeAtTheWaterLevelLooksRight) {
    const FlatCase& c = GetParam();
    LandscapeDocument& doc = editor->document();
    WriteCells(doc, [&](LandscapeCell& cell) { cell.height = c.height; });
    WriteHeight(doc, 0, 0, 255.0f); // the highest point, far from the eye: the others keep their height
    WorldSettings settings = doc.Settings();
    settings.WaterLevel = c.waterLevel;
    settings.fogRed = c.fog[0], settings.fogGreen = c.fog[1], settings.fogBlue = c.fog[2];
    settings.waterRed = c.water[0], settings.waterGreen = c.water[1], settings.waterBlue = c.water[2];
    settings.waterAlpha = c.water[3];
    doc.setSettings(settings);
    editor->show();
    OpenView();
    for (const bool alongTheGround : {false, true}) {
        if (alongTheGround) LookAlongTheGround();
        const QImage frame = SettledFrame(view());
        ASSERT_FALSE(frame.isNull());
        if (const char* keep = std::getenv("ORVALIS_VIEW3D_SHOT"))
            frame.save(QString("%1-%2-%3.png").arg(keep, c.name, alongTheGround ? "ground" : "above"));
        const char* where = alongTheGround ? "along the ground" : "from above";
        // The ground in front, near enough to be clear of the fog.
        const double top = alongTheGround ? 0.6 : 0.5;
        const uint32_t previewColour = PreviewColour(c.height, c.waterLevel);
        EXPECT_GT(Share(frame, top, 1.0, [&](QRgb p) { return NearColour(p, QColor(previewColour), 90); }), 0.99)
            << where;
        std::array<int, 3> lowest{255, 255, 255}, highest{0, 0, 0};
        for (int y = int(top * frame.height()); y < frame.height(); y += 2)
            for (int x = 208; x < frame.width() - 72; x += 2) {
                const QRgb p = frame.pixel(x, y);
                const std::array<int, 3> rgb{qRed(p), qGreen(p), qBlue(p)};
                for (size_t k = 0; k < 3; ++k) {
                    lowest[k] = std::min(lowest[k], rgb[k]);
                    highest[k] = std::max(highest[k], rgb[k]);
                }
            }
        for (size_t k = 0; k < 3; ++k) EXPECT_LT(highest[k] - lowest[k], 24) << where << ", channel " << k;
        if (alongTheGround) {
            EXPECT_GT(Share(frame, 0.0, 0.08, [&](QRgb p) { return NearColour(p, c.sky, 3); }), 0.99);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Landscapes, View3DFlatTest,
    ::testing::Values(
        // A new landscape's settings: black fog and water, no sky textures.
        FlatCase{"NewLandscape", 0.0f, 0.0f, {0, 0, 0}, {0, 0, 0, 0}, QColor(kPlainSkyColour)},
        FlatCase{"GroundAtTheWaterLevel", 200.0f, 100.0f, {150, 170, 200}, {20, 200, 20, 200}, QColor(150, 170, 200)}),
    orvalis::testing::ByNameMember());

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

// Run on the test display and, as its own ctest entry, on an 800 × 600 one.
TEST_F(View3DWindowTest, OpensWhollyOnTheScreenBesideTheEditorWhereThereIsRoom) {
    editor->show();
    ASSERT_TRUE(WaitUntil([&] { return editor->windowHandle() && editor->windowHandle()->isExposed(); }));
    OpenView();
    const QRect screen = view().screen()->availableGeometry();
    const QRect editorFrame = editor->frameGeometry();
    EXPECT_TRUE(screen.contains(view().frameGeometry())) << "screen " << screen.width() << " x " << screen.height();
    if (screen.right() - editorFrame.right() - kViewGap >= kSmallestViewBeside.width()) {
        EXPECT_GT(view().geometry().left(), editorFrame.right());
    } else {
        // No room beside: the editor's menus and controls stay uncovered.
        auto globalRect = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        EXPECT_FALSE(view().frameGeometry().intersects(globalRect(editor->menuBar())));
        for (const char* control : {"lstType", "sldIterations", "sldRadius", "cmdApply"}) {
            const auto* widget = editor->findChild<QWidget*>(control);
            ASSERT_NE(widget, nullptr) << control;
            EXPECT_FALSE(view().frameGeometry().intersects(globalRect(widget))) << control;
        }
        EXPECT_GE(view().width(), kSmallestViewBeside.width());
    }
    const QImage frame = SettledFrame(view());
    EXPECT_EQ(frame.size(), view().size());
    if (const char* keep = std::getenv("ORVALIS_VIEW3D_SHOT")) {
        frame.save(QString("%1-placed-%2x%3.png").arg(keep).arg(screen.width()).arg(screen.height()));
        view().screen()->grabWindow(0).save(
            QString("%1-screen-%2x%3.png").arg(keep).arg(screen.width()).arg(screen.height()));
    }
}

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

// The view follows the document's own notifications: a modifier run from the window, an undo and
// a new landscape show without "Render Height Map", each as one rebuild however long it ran.
TEST_F(View3DWindowTest, FollowsApplyUndoAndNewWithoutARedraw) {
    MakeHills(*editor);
    editor->show();
    action("&Render Height Map")->trigger();
    OpenView();
    const QImage hills = SettledFrame(view());
    auto follow = [&](const std::function<void()>& change) {
        const uint64_t requested = editor->view3d().requestedBuilds(), shown = view().installedBuild();
        change();
        EXPECT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > shown; }));
        EXPECT_EQ(editor->view3d().requestedBuilds(), requested + 1);
        return SettledFrame(view());
    };
    const QImage applied = follow([&] {
        editor->document().setRandomSource(std::make_unique<EditorRandom>(kDiscSeed));
        editor->findChild<QListWidget*>("lstType")->setCurrentRow(2); // Sharp Spherical
        editor->findChild<QSlider*>("sldIterations")->setValue(40);
        editor->findChild<QSlider*>("sldVariation")->setValue(1000);
        editor->findChild<QSlider*>("sldRadius")->setValue(120);
        editor->findChild<QPushButton*>("cmdApply")->click();
    });
    EXPECT_GT(DifferentPixels(hills, applied), hills.width() * hills.height() / 10);
    const QImage undone = follow([&] { editor->document().RestoreUndoSnapshot(); });
    EXPECT_GT(DifferentPixels(applied, undone), hills.width() * hills.height() / 10);
    const QImage flat = follow([&] { editor->document().NewLandscape(*editor); });
    EXPECT_GT(DifferentPixels(undone, flat), hills.width() * hills.height() / 10);
}

} // namespace
} // namespace orvalis::editor

namespace orvalis::editor {
namespace {

// The view of a document with trees of the bundled mesh, copied with its textures into the
// program folder and placed on a 5-unit grid in the order they are added.
class ViewObjectsTest : public View3DWindowTest {
  protected:
    void PlaceTrees(int objects) {
        std::filesystem::create_directories(programFolder() / "obj");
        std::filesystem::create_directories(programFolder() / "tex");
        const auto copy = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(std::filesystem::path(ORVALIS_DIST_DIR) / "obj" / "tree.x",
                                   programFolder() / "obj" / "tree.x", copy);
        for (const char* texture : {"bark.bmp", "leaves.bmp"})
            std::filesystem::copy_file(std::filesystem::path(ORVALIS_DIST_DIR) / "tex" / texture,
                                       programFolder() / "tex" / texture, copy);
        LandscapeDocument& doc = editor->document();
        auto changes = doc.beginChanges();
        for (int i = 0; i < objects; ++i) {
            const int32_t n = doc.AddObject() - 1; // each object on a place of its own
            ObjectEntry& entry = changes.object(n + 1);
            entry.meshFile = "tree.x";
            entry.x = static_cast<float>(n % 100) * 5.0f;
            entry.y = static_cast<float>(n / 100) * 5.0f;
        }
    }
};

TEST_F(ViewObjectsTest, TenThousandObjectsOfOneFileShareOneMeshAndCostLittle) {
    viewer::SetMeshParserPath(std::filesystem::path(ORVALIS_DIST_DIR) / viewer::kMeshParserName);
    // The peak resident size grown while a view of hills with `objects` trees is opened.
    auto openedCost = [&](int objects) -> size_t {
        const orvalis::testing::ResidentPeak peak;
        MakeHills(*editor);
        PlaceTrees(objects);
        editor->show();
        OpenView();
        return peak.bytes();
    };
    // A first view pays what a process pays once (the GL driver, its threads, fonts); after it, the
    // view of 10,000 trees. The figure includes the software rasteriser's memory for drawing them
    // (it varies with the machine's load, so the bound is generous); a mesh per object, with its
    // own buffers and textures, cost hundreds of megabytes at this count.
    openedCost(0);
    editor = std::make_unique<EditorWindow>(folder.path().toStdString());
    const size_t withObjects = openedCost(10000);
    RecordProperty("view_peak_mib", std::to_string(withObjects >> 20));
    const viewer::clsGraphics& engine = *view().engine();
    ASSERT_EQ(view().engine()->World().WorldObjects.size(), 10001u);
    ASSERT_NE(engine.WorldObject(1), nullptr) << LogOf(view());
    const viewer::MeshAsset* mesh = engine.WorldObject(1)->Mesh().get();
    for (size_t i = 1; i <= 10000; ++i) {
        ASSERT_NE(engine.WorldObject(i), nullptr) << i;
        ASSERT_EQ(engine.WorldObject(i)->Mesh().get(), mesh) << i;
    }
    view().renderFrame();
    EXPECT_LE(withObjects, size_t{300} << 20) << (withObjects >> 20) << " MiB";
}

// An object added later shows the mesh the view already holds for its file.
TEST_F(ViewObjectsTest, AnObjectAddedLaterSharesTheMeshAlreadyShown) {
    viewer::SetMeshParserPath(std::filesystem::path(ORVALIS_DIST_DIR) / viewer::kMeshParserName);
    MakeHills(*editor);
    PlaceTrees(2);
    editor->show();
    OpenView();
    const uint64_t first = view().installedBuild();
    ASSERT_NE(view().engine()->WorldObject(1), nullptr) << LogOf(view());
    const viewer::MeshAssetPtr shown = view().engine()->WorldObject(1)->Mesh();
    PlaceTrees(1);
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > first; }));
    ASSERT_EQ(view().engine()->World().WorldObjects.size(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        ASSERT_NE(view().engine()->WorldObject(i), nullptr) << i;
        EXPECT_EQ(view().engine()->WorldObject(i)->Mesh(), shown) << i;
    }
}

} // namespace
} // namespace orvalis::editor

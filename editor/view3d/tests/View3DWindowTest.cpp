#include "editor/view3d/View3DWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

#include "editor/document/Random.h"
#include "editor/modifiers/Modifiers.h"
#include "editor/ui/EditorWindow.h"
#include "editor/view3d/View3D.h"
#include "editor/view3d/tests/WaitUntil.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::editor {
namespace {

// Discs that change about 44% of the picture.
constexpr uint64_t kDiscSeed = 1;

const QColor kSky(90, 140, 230);

std::string LogOf(const View3DWindow& window) { return orvalis::testing::ReadBytes(window.scratchFolder() / "Log.txt"); }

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
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            doc.height(x, y) = static_cast<float>(137.5 + 117.5 * std::sin(x * 0.031) * std::cos(y * 0.027));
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
        view().state().CamTarget = {250.0f, 0.0f, 100.0f};
        view().state().CamAng = 90.0f;
        view().replaceCamera();
    }
    void UseSkyTextures() {
        for (const char* name : {"s0.bmp", "s1.bmp", "s2.bmp", "s3.bmp"})
            WriteSolidBmp(programFolder() / "tex" / name, 64, kSky);
        editor->document().Settings.SkyTextureNames = {"s0.bmp", "s1.bmp", "s2.bmp", "s3.bmp"};
    }

    QTemporaryDir folder;
    std::unique_ptr<EditorWindow> editor;
};

TEST_F(View3DWindowTest, MenuItemOpensASeparateResizableWindowThatIsNotModal) {
    QAction* open = action("3D &View");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence("F5"));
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
        for (int x = 0; x < 8; ++x) editor->document().height(x, y) = 200.0f;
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
    EXPECT_LT(Share(frame, 0.6, 1.0, sky), 0.02); // the ground in front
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
    std::string all = bytes(doc.Landscape.data(), doc.Landscape.size() * sizeof(LandscapeCell)) +
                      bytes(doc.UndoHeights.data(), doc.UndoHeights.size() * sizeof(float));
    for (const ObjectEntry& o : doc.Objects)
        all += bytes(&o.x, 16) + o.meshFile + bytes(&o.inUse, sizeof o.inUse) + "|";
    const WorldSettings& s = doc.Settings;
    all += bytes(&s.fogRed, 7) + bytes(&s.WaterLevel, 4) + bytes(&s.WaterRoughness, 4) + std::to_string(doc.ObjectCount);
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
    for (int x = 0; x < kGrid; ++x) doc.height(x, 10) = 400.0f + static_cast<float>(x);
    doc.AddObject();
    doc.Objects[1].meshFile = "tree.x";
    doc.Objects[1].x = 250.0f, doc.Objects[1].y = 250.0f, doc.Objects[1].height = -5.0f;
    doc.Settings.WaterLevel = 17.0f;
    const std::string before = DocumentBytes(doc);

    OpenView();
    const uint64_t first = view().installedBuild();
    editor->view3d().documentRedrawn();
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > first; }));
    EXPECT_FLOAT_EQ(view().state().WaterLevel, 17.0f / 5.0f);
    view().renderFrame();
    view().close();
    ASSERT_TRUE(WaitUntil([&] { return !editor->view3d().isOpen(); }));
    EXPECT_EQ(DocumentBytes(doc), before);
}

TEST_F(View3DWindowTest, FollowsObjectAndSettingsEditsWithoutARedraw) {
    editor->show();
    OpenView();
    const uint64_t first = view().installedBuild();
    editor->document().Settings.WaterLevel = 40.0f;
    editor->document().Settings.WaterRoughness = 4.0f;
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > first; }));
    EXPECT_FLOAT_EQ(view().state().WaterLevel, 8.0f);
    EXPECT_EQ(view().state().WaterRoughness, 4.0f);
}

TEST_F(View3DWindowTest, ClosedViewDoesNothingAndOpensAgainFresh) {
    editor->show();
    OpenView();
    view().close();
    ASSERT_TRUE(WaitUntil([&] { return !editor->view3d().isOpen(); }));
    editor->view3d().documentRedrawn();
    editor->view3d().texturesRendered("hills");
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
    editor->view3d().landscapeNamed(programFolder() / "hmp" / "isles.lnd");
    ASSERT_TRUE(WaitUntil([&] { return editor->view3d().idle() && view().installedBuild() > first; }));
    EXPECT_TRUE(view().showsTextureTiles());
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
    editor->view3d().texturesRendered("hills");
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
    viewer::ViewerState& state = view().state();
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
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(110, 100), QPointF(110, 100), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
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

// Pictures of the 3D view as its camera moves where the viewer's never goes: far out, straight
// down, over tile borders, in a large window, above water at the ground's height. Each world is
// made in the test; each check is a measure on the pixels of the view's own frames.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "editor/document/PreviewImage.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/ui/EditorWindow.h"
#include "editor/view3d/View3D.h"
#include "editor/view3d/View3DWindow.h"
#include "editor/view3d/ViewTextures.h"
#include "editor/view3d/tests/WaitUntil.h"
#include "viewer/world/meshimport/MeshParserPath.h"

namespace orvalis::editor {
namespace {

const QColor kSky(kPlainSkyColour);

bool IsSky(QRgb p) {
    return std::abs(qRed(p) - kSky.red()) <= 4 && std::abs(qGreen(p) - kSky.green()) <= 4 &&
           std::abs(qBlue(p) - kSky.blue()) <= 4;
}

// The picture without the status window (top left) and the compass (top right) drawn over it.
bool UnderAnOverlay(const QImage& image, int x, int y) {
    return (y < 40 && x < 208) || (y < 72 && x >= image.width() - 72);
}

// Rolling hills between 20 and 255, all above the water at level 0.
void MakeHills(LandscapeDocument& doc) {
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            WriteHeight(doc, x, y, static_cast<float>(137.5 + 117.5 * std::sin(x * 0.031) * std::cos(y * 0.027)));
}

class View3DCameraPicturesTest : public ::testing::Test {
  protected:
    View3DCameraPicturesTest() : editor(std::make_unique<EditorWindow>(folder.path().toStdString())) {}

    View3DWindow& view() { return *editor->view3d().window(); }

    void OpenView(QSize size = {}) {
        editor->show();
        editor->view3d().open();
        ASSERT_TRUE(editor->view3d().isOpen());
        view().setTickSource([] { return 0; });
        if (size.isValid()) view().resize(size);
        ASSERT_TRUE(WaitUntil([&] { return view().engineReady() || view().engineFailed(); }));
        ASSERT_TRUE(view().engineReady());
        ASSERT_TRUE(WaitUntil([&] {
            return editor->view3d().idle() && view().installedBuild() != 0 &&
                   (!size.isValid() || view().frameSize() == size);
        }));
    }
    void Press(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &press);
    }
    void Wheel(int notches) {
        for (int n = 0; n < std::abs(notches); ++n) {
            QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view(), &wheel);
        }
    }
    void Drag(Qt::MouseButton button, QPoint by) {
        const QPointF from(200, 200), to = from + QPointF(by);
        QMouseEvent press(QEvent::MouseButtonPress, from, from, button, button, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, button, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, to, button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &press);
        QCoreApplication::sendEvent(&view(), &move);
        QCoreApplication::sendEvent(&view(), &release);
    }
    // The status window slides away over the first frames; then a still camera repeats its picture.
    QImage SettledFrame(const QString& name) {
        for (int i = 0; i < 25; ++i) view().renderFrame();
        QImage frame = view().renderFrame();
        if (const char* keep = std::getenv("ORVALIS_VIEW3D_SHOT")) frame.save(QString("%1-%2.png").arg(keep, name));
        return frame;
    }

    QTemporaryDir folder;
    std::unique_ptr<EditorWindow> editor;
};

// Share of the pixels (every other row and column, overlays left out) in rows [top, bottom)
// that satisfy `test`.
double Share(const QImage& image, double top, double bottom, const std::function<bool(QRgb)>& test) {
    int hits = 0, all = 0;
    for (int y = int(top * image.height()); y < int(bottom * image.height()); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            if (UnderAnOverlay(image, x, y)) continue;
            ++all;
            hits += test(image.pixel(x, y)) ? 1 : 0;
        }
    return all ? double(hits) / all : 0.0;
}

// Ground pixels on the picture's border: none when the whole landscape is inside the picture.
int GroundOnTheBorder(const QImage& image) {
    int ground = 0;
    auto count = [&](int x, int y) { ground += !UnderAnOverlay(image, x, y) && !IsSky(image.pixel(x, y)) ? 1 : 0; };
    for (int x = 0; x < image.width(); ++x) {
        count(x, 0);
        count(x, image.height() - 1);
    }
    for (int y = 0; y < image.height(); ++y) {
        count(0, y);
        count(image.width() - 1, y);
    }
    return ground;
}

TEST_F(View3DCameraPicturesTest, ZoomedOutTheGroundStaysInThePicture) {
    MakeHills(editor->document());
    OpenView();
    const double opening = Share(SettledFrame("opening"), 0.5, 1.0, [](QRgb p) { return !IsSky(p); });
    EXPECT_GT(opening, 0.99);
    Wheel(-12);
    const QImage out = SettledFrame("zoomed-out");
    EXPECT_GT(Share(out, 0.5, 1.0, [](QRgb p) { return !IsSky(p); }), 0.99);
}

// Home, the top view and the reset: the whole landscape inside the picture, and filling a good
// part of it; the reset gives the opening picture again.
TEST_F(View3DCameraPicturesTest, HomeAndTheTopViewShowTheWholeLandscape) {
    MakeHills(editor->document());
    OpenView();
    const QImage opening = SettledFrame("opening");
    for (const int key : {Qt::Key_Home, Qt::Key_T}) {
        Press(key);
        const QImage whole = SettledFrame(key == Qt::Key_Home ? "home" : "top");
        EXPECT_EQ(GroundOnTheBorder(whole), 0) << key;
        EXPECT_GT(Share(whole, 0.0, 1.0, [](QRgb p) { return !IsSky(p); }), key == Qt::Key_T ? 0.3 : 0.2) << key;
        // The middle of the picture is the middle of the landscape.
        EXPECT_FALSE(IsSky(whole.pixel(whole.width() / 2, whole.height() / 2))) << key;
    }
    Press(Qt::Key_R);
    EXPECT_EQ(SettledFrame("reset"), opening);
}

TEST_F(View3DCameraPicturesTest, MiddleOrRightDragPansLeftDragOrbits) {
    MakeHills(editor->document());
    OpenView();
    viewer::CameraPose& state = view().pose();
    for (const Qt::MouseButton button : {Qt::MiddleButton, Qt::RightButton}) {
        const Vector3 target = state.CamTarget;
        const float heading = state.CamAng;
        Drag(button, {0, 40}); // the ground follows the pointer down: the target moves ahead (+z at 90°)
        EXPECT_GT(state.CamTarget.z, target.z + 1.0f) << button;
        EXPECT_NEAR(state.CamTarget.x, target.x, 1e-3f) << button;
        EXPECT_EQ(state.CamAng, heading) << button;
        Drag(button, {40, 0}); // and right: the target moves to the left, −x at 90°
        EXPECT_LT(state.CamTarget.x, target.x - 1.0f) << button;
    }
    const float heading = state.CamAng;
    Drag(Qt::LeftButton, {10, 0});
    EXPECT_FLOAT_EQ(state.CamAng, heading - 10 * OrbitCamera::kDegreesPerPixel);
}

// An orbiting eye in a large window, looking down at an angle over hills and a sea: no sky shows
// below the horizon (sawtooth gaps at the sides), and the sea covers its floor to the bottom edge.
TEST_F(View3DCameraPicturesTest, ALargeViewShowsNoHolesAtItsEdges) {
    LandscapeDocument& doc = editor->document();
    MakeHills(doc);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < 250; ++x) WriteHeight(doc, x, y, 10.0f); // a sea floor in the west half
    WorldSettings settings = doc.Settings();
    settings.WaterLevel = 100.0f; // above the floor, below the hills
    settings.waterRed = 250, settings.waterGreen = 20, settings.waterBlue = 20, settings.waterAlpha = 255;
    doc.setSettings(settings);
    OpenView(QSize(1200, 800));
    viewer::CameraPose& state = view().pose();
    struct Eye {
        float heading;
        EyeOffset offset;
    };
    // High and looking down, then low over the hills where cells near the eye are larger than the
    // screen's corners.
    for (const Eye eye :
         {Eye{0.0f, {25.0f, 35.0f}}, Eye{45.0f, {6.0f, 3.0f}}, Eye{135.0f, {10.0f, 2.0f}}, Eye{300.0f, {4.0f, 1.5f}}}) {
        state.CamTarget = {350.0f, 0.0f, 250.0f};
        state.CamAng = eye.heading;
        view().camera().setOffset(eye.offset);
        view().replaceCamera();
        const QImage frame = SettledFrame(QString("large-%1").arg(eye.heading));
        int holes = 0;
        for (int x = 0; x < frame.width(); x += 2) {
            int y = 0;
            while (y < frame.height() && (IsSky(frame.pixel(x, y)) || UnderAnOverlay(frame, x, y))) ++y;
            for (y += 2; y < frame.height(); ++y) holes += IsSky(frame.pixel(x, y)) ? 1 : 0;
        }
        EXPECT_EQ(holes, 0) << "heading " << eye.heading;
    }
    // Over the sea, looking west: the bottom rows are water, never its floor.
    state.CamTarget = {120.0f, 0.0f, 250.0f};
    state.CamAng = 180.0f;
    view().camera().setOffset({20.0f, 20.0f});
    view().replaceCamera();
    const QImage sea = SettledFrame("sea");
    // The water is red, its floor below in the preview's blue.
    EXPECT_GT(Share(sea, 0.6, 1.0, [](QRgb p) { return qRed(p) > qBlue(p); }), 0.99);
}

// Pixels darker or brighter than both their neighbours d pixels away, across or down, in any
// channel: a line one or a few pixels wide where smooth ground should be.
int LinePixels(const QImage& image) {
    constexpr int kLevel = 24;
    auto stands = [](int a, int c, int b) { return std::min(a, b) - c > kLevel || c - std::max(a, b) > kLevel; };
    auto spike = [&](QRgb a, QRgb c, QRgb b) {
        return stands(qRed(a), qRed(c), qRed(b)) || stands(qGreen(a), qGreen(c), qGreen(b)) ||
               stands(qBlue(a), qBlue(c), qBlue(b));
    };
    int lines = 0;
    for (int y = 8; y < image.height() - 8; ++y)
        for (int x = 8; x < image.width() - 8; ++x) {
            if (UnderAnOverlay(image, x, y)) continue;
            bool line = false;
            for (int d : {1, 2, 4, 8})
                line = line || spike(image.pixel(x - d, y), image.pixel(x, y), image.pixel(x + d, y)) ||
                       spike(image.pixel(x, y - d), image.pixel(x, y), image.pixel(x, y + d));
            lines += line ? 1 : 0;
        }
    return lines;
}

// The view's own tiles, made from the preview's colours of smooth hills: looking down onto the
// corner where four tiles meet, the ground runs on across the borders without a line.
TEST_F(View3DCameraPicturesTest, FallbackTilesMeetWithoutALine) {
    MakeHills(editor->document());
    OpenView();
    ASSERT_FALSE(view().showsTextureTiles());
    viewer::CameraPose& state = view().pose();
    for (const float heading : {45.0f, 200.0f}) {
        state.CamTarget = {96.0f, 0.0f, 96.0f};
        state.CamAng = heading;
        view().camera().setOffset({12.0f, 20.0f});
        view().replaceCamera();
        EXPECT_EQ(LinePixels(SettledFrame(QString("fallback-corner-%1").arg(heading))), 0) << heading;
    }
}

// Trees all over the landscape, seen from Home: they stand in the picture near and far, not only
// within the viewer's draw depth and cone from the eye.
TEST_F(View3DCameraPicturesTest, HomeShowsTheObjectsAllOverTheLandscape) {
    viewer::SetMeshParserPath(std::filesystem::path(ORVALIS_DIST_DIR) / viewer::kMeshParserName);
    const std::filesystem::path root = folder.path().toStdString();
    std::filesystem::create_directories(root / "obj");
    std::filesystem::create_directories(root / "tex");
    std::filesystem::copy_file(std::filesystem::path(ORVALIS_DIST_DIR) / "obj" / "tree.x", root / "obj" / "tree.x");
    for (const char* texture : {"bark.bmp", "leaves.bmp"})
        std::filesystem::copy_file(std::filesystem::path(ORVALIS_DIST_DIR) / "tex" / texture, root / "tex" / texture);
    LandscapeDocument& doc = editor->document();
    WriteCells(doc, [](LandscapeCell& cell) { cell.height = 120.0f; });
    WriteHeight(doc, 0, 0, 255.0f);
    {
        auto changes = doc.beginChanges();
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column) {
                ObjectEntry& entry = changes.object(doc.AddObject());
                entry.meshFile = "tree.x";
                entry.x = 50.0f + 100.0f * static_cast<float>(column);
                entry.y = 50.0f + 100.0f * static_cast<float>(row);
                entry.scale = 12.0f; // large enough to show from Home
            }
    }
    OpenView();
    Press(Qt::Key_Home);
    const QImage home = SettledFrame("home-trees");
    auto leaves = [](QRgb p) { return qGreen(p) > qRed(p) + 20 && qGreen(p) > qBlue(p) + 20; };
    // The landscape lies in the middle of the picture: its far half above the middle, its near half below.
    EXPECT_GT(Share(home, 0.2, 0.5, leaves), 0.001) << "far trees";
    EXPECT_GT(Share(home, 0.5, 0.85, leaves), 0.001) << "near trees";
}

struct LevelCase {
    const char* name;
    float height, waterLevel;
};

class View3DWaterLevelTest : public View3DCameraPicturesTest, public ::testing::WithParamInterface<LevelCase> {};

// Ground and water at one height (a new landscape's 0, and a higher level), the water a strong
// green: from near, far and straight above, one even colour where the ground is (the preview's
// colour of that height), never stripes of water fighting the ground over the depth.
TEST_P(View3DWaterLevelTest, WaterAndGroundAtOneHeightNeverFight) {
    const LevelCase& c = GetParam();
    LandscapeDocument& doc = editor->document();
    WriteCells(doc, [&](LandscapeCell& cell) { cell.height = c.height; });
    WriteHeight(doc, 0, 0, 255.0f); // the highest point, far from the middle: the others keep their height
    WorldSettings settings = doc.Settings();
    settings.WaterLevel = c.waterLevel;
    settings.waterRed = 20, settings.waterGreen = 200, settings.waterBlue = 20, settings.waterAlpha = 200;
    doc.setSettings(settings);
    OpenView();
    // Where the green water wins over the ground inside it, it shows in stripes. (The water reaches
    // a unit beyond the ground at the far edges, a thin line against the sky there.)
    auto waterShows = [](const QImage& frame) {
        auto green = [](QRgb p) { return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40; };
        int shows = 0;
        for (int y = 4; y < frame.height() - 4; ++y)
            for (int x = 4; x < frame.width() - 4; ++x) {
                if (!green(frame.pixel(x, y))) continue;
                const bool inside = !IsSky(frame.pixel(x - 4, y)) && !IsSky(frame.pixel(x + 4, y)) &&
                                    !IsSky(frame.pixel(x, y - 4)) && !IsSky(frame.pixel(x, y + 4));
                shows += inside ? 1 : 0;
            }
        return shows;
    };
    const uint32_t ground = PreviewColour(c.height, c.waterLevel);
    const QImage opening = SettledFrame(QString(c.name) + "-opening");
    EXPECT_EQ(waterShows(opening), 0);
    EXPECT_EQ(opening.pixel(opening.width() / 2, opening.height() * 3 / 4) & 0xFFFFFF, ground);
    for (int notches = 4; notches <= 20; notches += 4) {
        Wheel(-4);
        EXPECT_EQ(waterShows(SettledFrame(QString("%1-out-%2").arg(c.name).arg(notches))), 0)
            << notches << " notches out";
    }
    for (const int key : {Qt::Key_T, Qt::Key_Home}) {
        Press(key);
        EXPECT_EQ(waterShows(SettledFrame(QString(c.name) + (key == Qt::Key_T ? "-top" : "-home"))), 0) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, View3DWaterLevelTest,
                         ::testing::Values(LevelCase{"NewLandscapeLevel", 0.0f, 0.0f},
                                           LevelCase{"RaisedLevel", 200.0f, 100.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::editor

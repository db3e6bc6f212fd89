// The 3D view and the viewer's snapshot mode draw the same saved landscape from the same camera
// with the same options, and their pictures of the near ground agree within the end-to-end
// tolerance (the view's draw distance follows its camera, so its far part may show more).
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenuBar>
#include <cmath>
#include <cstdio>

#include "ImageComparison.h"
#include "ProgramFolder.h"
#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/ui/EditorWindow.h"
#include "editor/view3d/View3D.h"
#include "editor/view3d/View3DWindow.h"
#include "editor/view3d/tests/WaitUntil.h"

namespace orvalis::editor {
namespace {

// Both pictures take their camera from these constants: the viewer through its --camera argument,
// the view through its state. The orders differ: the argument lists x, z, heading, height, while
// CamTarget takes x, height, z.
constexpr float kTargetX = 118.0f, kTargetZ = 110.0f, kHeading = 90.0f, kTargetHeight = 9.0f;

// A failed ASSERT_TRUE returns only from this helper. The test is marked failed, but its body
// carries on with the file missing.
void SaveBmp(const QImage& image, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(image.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(path.string()), "BMP"));
}

// Tiles with a colour of their own and a gradient across, so a misplaced or missing tile shows.
void WriteTiles(const std::filesystem::path& folder) {
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) {
            // The column sets the red and the row the blue, so tile (2, 5) starts at (80, 90, 110)
            // in its top left corner. Green then gains up to 63 across and blue up to 31 down. The
            // largest sum is 60 + 150 + 31 = 241, so no channel passes 255.
            QImage tile(256, 256, QImage::Format_RGB32);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    tile.setPixel(x, y, qRgb(60 + c * 10, 90 + (x >> 2), 60 + r * 10 + (y >> 3)));
            char name[32];
            std::snprintf(name, sizeof name, "TextureMap%02d-%02d.bmp", c, r);
            SaveBmp(tile, folder / name);
        }
}

void MakeWorld(LandscapeDocument& doc) {
    WriteHeights(
        doc, [&](int x, int y) { return static_cast<float>(120.0 + 110.0 * std::sin(x * 0.04) * std::cos(y * 0.05)); });
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 30.0f; });
    WriteSettings(doc, [&](WorldSettings& s) {
        s.WaterRoughness = 0.0f;
    }); // still water: the picture does not depend on the time
    WriteSettings(doc,
                  [&](WorldSettings& s) { s.waterRed = 40, s.waterGreen = 80, s.waterBlue = 160, s.waterAlpha = 160; });
    WriteSettings(doc, [&](WorldSettings& s) { s.fogRed = 150, s.fogGreen = 170, s.fogBlue = 200; });
    WriteSettings(doc, [&](WorldSettings& s) { s.SkyTextureNames = {"sky0.bmp", "sky1.bmp", "sky2.bmp", "sky3.bmp"}; });
}

// The view's own options, as the viewer's setup window names them.
const QStringList kViewOptions{
    "--set", "Draw Depth=100",       "--set", "Range Fog=1",         "--set", "Render Fog=1",
    "--set", "Render Sky=1",         "--set", "Specular Lighting=1", "--set", "Accurate Specular Lighting=0",
    "--set", "Texture Filter=1",     "--set", "HiRes Textures=1",    "--set", "Texture Blending=0",
    "--set", "Frame Buffer Clear=1", "--set", "Safe Textures=0"};

TEST(ViewSnapshotAgreement, ViewAndSnapshotShowTheSameLandscapeFromTheSameCamera) {
    e2e::ProgramFolder folder;
    const std::filesystem::path root = folder.root();
    const QColor skies[4] = {QColor(90, 140, 230), QColor(100, 150, 220), QColor(110, 160, 210), QColor(120, 170, 200)};
    for (int k = 0; k < 4; ++k) {
        QImage sky(128, 128, QImage::Format_RGB32);
        sky.fill(skies[k]);
        SaveBmp(sky, root / "tex" / ("sky" + std::to_string(k) + ".bmp"));
    }
    WriteTiles(root / "tex" / "agree");

    EditorWindow editor(root);
    MakeWorld(editor.document());
    editor.show();
    NullEditorHost quiet;
    editor.document().RenderHeightMap(quiet);
    std::filesystem::create_directories(root / "hmp");
    ASSERT_TRUE(SaveLandscape(editor.document(), root / "hmp" / "agree.lnd", quiet));

    QStringList arguments{
        "--snapshot",  "shot.png",
        "--landscape", "hmp/agree.lnd",
        "--size",      "320x240",
        "--camera",    QString("%1,%2,%3,%4").arg(kTargetX).arg(kTargetZ).arg(kHeading).arg(kTargetHeight),
        "--frames",    "30"};
    arguments += kViewOptions;
    const e2e::RunOutcome run = folder.Viewer(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage snapshot(QString::fromStdString((root / "shot.png").string()));
    ASSERT_FALSE(snapshot.isNull());

    View3D& view3d = editor.view3d();
    view3d.open();
    View3DWindow& view = *view3d.window();
    editor.document().setTextureFolder("agree");
    view.resize(320, 240);
    ASSERT_TRUE(WaitUntil([&] {
        return view.frameSize() == QSize(320, 240) && view3d.idle() && view.installedBuild() != 0 &&
               view.showsTextureTiles();
    }));
    view.camera().setOffset({4.0f, 1.0f});
    view.pose().CamTarget = {kTargetX, kTargetHeight, kTargetZ};
    view.pose().CamAng = kHeading;
    view.replaceCamera();
    QImage picture;
    for (int frame = 0; frame < 30; ++frame) picture = view.renderFrame();
    ASSERT_FALSE(picture.isNull());

    // The view draws as far as its camera sees, the viewer to its draw depth: the near two thirds
    // of the picture, below the horizon, show the same ground and water.
    const QRect near(0, picture.height() / 3, picture.width(), picture.height() - picture.height() / 3);
    const e2e::ImageDifference difference = e2e::CompareImages(picture.copy(near), snapshot.copy(near));
    if (!e2e::WithinTolerance(difference) || std::getenv("ORVALIS_VIEW3D_SHOT")) {
        picture.save(
            QString::fromStdString((std::filesystem::path(ORVALIS_VIEW3D_OUTPUT_DIR) / "view-agree.png").string()));
        snapshot.save(
            QString::fromStdString((std::filesystem::path(ORVALIS_VIEW3D_OUTPUT_DIR) / "snapshot-agree.png").string()));
    }
    EXPECT_TRUE(e2e::WithinTolerance(difference)) << e2e::Describe(difference);
}

} // namespace
} // namespace orvalis::editor

// Renders a few frames of a generated hilly world and writes them as PNG files, to look at the
// 3D view as a user sees it: orvalis-render-snapshot OUTPUT_FOLDER (run under an X server).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <QGuiApplication>
#include <QImage>

#include "viewer/render/clsGraphics.h"
#include "viewer/render/testworld/FullFrame.h"
#include "viewer/render/testworld/GeneratedWorld.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/Camera.h"
#include "viewer/world/WaterData.h"

using namespace orvalis;
using namespace orvalis::viewer;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvalis-render-snapshot OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path folder = out / "program";
    std::filesystem::create_directories(folder);
    const testworld::WorldRecipe recipe = testworld::HillyWorld("hills");
    if (!testworld::WriteGeneratedWorld(folder, recipe)) return 1;

    ViewerState state;
    testworld::CreateServiceObjects(state, folder);
    clsGraphics engine(state, folder, testworld::FullFrameSetup(RenderTarget{nullptr, QSize(640, 480)}));
    testworld::ChooseFullFrameOptions(engine, testworld::PackagePath(folder, recipe));
    if (!engine.InitialiseGraphicsEngine()) {
        std::fprintf(stderr, "initialisation failed, see %s\n", (folder / "Log.txt").c_str());
        return 1;
    }
    engine.D3DDevice->ReadPresentedImage().save(QString::fromStdString((out / "loading.png").string()));
    SilentLoadingScreen silent;
    engine.GenerateWaterData(silent, *state.Debug);
    engine.SetOverlays({.bShowStats = true, .bShowMap = true});
    struct Shot {
        float x, z, angle;
        const char* name;
    };
    for (const Shot& shot :
         {Shot{120, 120, 45, "diagonal.png"}, Shot{250, 60, 90, "north.png"}, Shot{480, 480, 225, "corner.png"}}) {
        CameraPose camera = engine.Camera();
        camera.CamTarget = {shot.x, 255, shot.z}; // as high as the camera goes
        camera.CamAng = shot.angle;
        // As holding Space does: the target stops 7 above the ground and the eye follows it.
        for (int step = 0; step < 2; ++step) {
            ReplaceCamera(camera, *state.Maths);
            engine.SetCamera(camera);
            engine.UpdateCamera();
            camera = engine.Camera();
        }
        for (int frame = 0; frame < 30; ++frame) engine.Render();
        engine.D3DDevice->ReadPresentedImage().save(QString::fromStdString((out / shot.name).string()));
        std::printf("%s: %u draw calls, %u triangles, %d cells, %d water\n", shot.name, engine.LastFrame().drawCalls,
                    engine.LastFrame().triangles, engine.LastFrame().cellsDrawn, engine.LastFrame().waterDrawn);
    }
    engine.TerminateGraphicsEngine();
    return 0;
}

#pragma once
// An engine loaded with a generated world through its own loading sequence, on an offscreen
// 640 × 480 target, with the clock and the waits under the test's control. Suites share one.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChangeOptions.h"
#include "GlTestSupport.h"
#include "RecordingDevice.h"
#include "shared/testing/TempFolder.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/render/testworld/GeneratedWorld.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/Camera.h"

namespace orvalis::viewer::testing {

// Records the loading screen's calls with the master progress of the moment, then draws them
// (or, when `quietScreen`, only lets events through as drawing would: frame suites need no
// pictures of the loading screen and ctest runs every test in a process of its own).
class RecordingEngine : public clsGraphics {
  public:
    using clsGraphics::clsGraphics;
    bool quietScreen = false;
    struct ScreenLine {
        std::string text;
        float master = 0;
    };
    std::vector<ScreenLine> screenLines;
    std::vector<float> progress;
    std::vector<size_t> texturesAtProgress; // textures a recording device had made at each progress step
    void AppendLineToLog(const std::string& text) override {
        screenLines.push_back({text, MasterPercentage()});
        if (quietScreen)
            ProcessEvents();
        else
            clsGraphics::AppendLineToLog(text);
    }
    void UpdateProgressBar(float percent) override {
        progress.push_back(percent);
        if (const auto* recorder = dynamic_cast<const RecordingDevice*>(D3DDevice.get()))
            texturesAtProgress.push_back(recorder->createdTextures.size());
        if (quietScreen)
            ProcessEvents();
        else
            clsGraphics::UpdateProgressBar(percent);
    }
};

struct WorldEngine {
    TempFolder folder;
    ViewerState state;
    std::unique_ptr<RecordingEngine> engine;
    RecordingDevice* recorder = nullptr; // set once the device exists
    int32_t tick = 1000000;
    std::vector<int32_t> waits;
    bool initialised = false;

    clsMaths& maths() { return *state.Maths; }

    std::vector<std::string> LogFileLines() const { return orvalis::testing::ReadLines(folder.path() / "Log.txt"); }

    // The camera placed as the keys leave it: target at (x, z) with the heading, as high as
    // `raise` lets it go above the ground (7 at most), the eye 4 behind and 1 above.
    void PlaceCamera(float x, float z, float heading, bool raise = true) {
        CameraPose camera = engine->Camera();
        camera.CamTarget = {x, raise ? 255.0f : 0.0f, z};
        camera.CamAng = heading;
        for (int step = 0; step < 2; ++step) {
            ReplaceCamera(camera, maths());
            engine->SetCamera(camera);
            engine->UpdateCamera();
            camera = engine->Camera();
        }
    }

    void RenderFrames(int count) {
        for (int n = 0; n < count; ++n) engine->Render();
    }
    QImage Presented() { return engine->D3DDevice->ReadPresentedImage(); }
};

// Writes the world and makes the engine; `options` may change the engine before initialisation.
// Loading tests that look at no frame use a small target: every screen line presents a frame.
inline std::unique_ptr<WorldEngine> MakeWorldEngine(const testworld::WorldRecipe& recipe,
                                                    const std::function<void(clsGraphics&)>& options = {},
                                                    QSize size = QSize(640, 480)) {
    auto world = std::make_unique<WorldEngine>();
    if (world->folder.path().empty() || !testworld::WriteGeneratedWorld(world->folder.path(), recipe)) return nullptr;
    ViewerState& state = world->state;
    state.Debug = std::make_shared<clsDebug>(world->folder.path());
    auto maths = std::make_shared<clsMaths>();
    maths->GenerateUnitCircle();
    maths->GenerateSINCOSlookupTable();
    state.Maths = maths;
    auto& engine = world->engine;
    WorldEngine* w = world.get();
    EngineSetup setup{RenderTarget{nullptr, size}};
    setup.hooks.ProcessEventsHook = nullptr;
    setup.hooks.TickCount = [w] { return w->tick; };
    setup.hooks.Wait = [w](int32_t ms) { w->waits.push_back(ms); };
    engine = std::make_unique<RecordingEngine>(state, world->folder.path(), std::move(setup));
    EngineOptions chosen = EngineOptions::Windowed(100);
    chosen.OPT_LandscapeFile = testworld::PackagePath(world->folder.path(), recipe).string();
    engine->SetOptions(std::move(chosen));
    if (options) options(*engine);
    return world;
}

// Initialises and swaps in a recording device; false when initialisation failed.
inline bool InitialiseWithRecorder(WorldEngine& world) {
    world.initialised = world.engine->InitialiseGraphicsEngine();
    if (world.initialised && world.engine->D3DDevice) {
        auto recorder = std::make_unique<RecordingDevice>(std::move(world.engine->D3DDevice));
        world.recorder = recorder.get();
        world.engine->D3DDevice = std::move(recorder);
    }
    return world.initialised;
}

} // namespace orvalis::viewer::testing

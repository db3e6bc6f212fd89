// The world-object step of the loading sequence on an engine with its device (640 × 480, offscreen):
// N objects of one bundled mesh, so that the time beyond one object is what each further object of
// a mesh already loaded costs. BM_LoadWorldObjects takes the loading screen's calls without drawing
// them, so it measures the objects alone; BM_LoadWorldObjectsOnScreen draws and presents every
// update as the engine's loading screen does, the cost the loading screen's own benchmarks follow.
#include <memory>

#include <benchmark/benchmark.h>

#include "shared/testing/TempFolder.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/render/testworld/BundledMeshes.h"
#include "viewer/render/testworld/FullFrame.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/meshimport/MeshParserPath.h"

namespace orvalis::viewer {
namespace {

// Takes the screen lines and progress values and lets nothing be drawn.
class QuietScreenEngine : public clsGraphics {
  public:
    using clsGraphics::clsGraphics;
    bool quiet = true;
    void AppendLineToLog(const std::string& text) override {
        if (quiet)
            benchmark::DoNotOptimize(text.size());
        else
            clsGraphics::AppendLineToLog(text);
    }
    void UpdateProgressBar(float percent) override {
        if (quiet)
            benchmark::DoNotOptimize(percent);
        else
            clsGraphics::UpdateProgressBar(percent);
    }
};

struct ObjectEngine {
    orvalis::testing::TempFolder folder;
    ViewerState state;
    std::unique_ptr<QuietScreenEngine> engine;
};

// The device and loading screen only: the world's own steps are left to the benchmark.
EngineSetup ObjectsOnlySetup() {
    EngineSetup setup = testworld::FullFrameSetup(RenderTarget{nullptr, QSize(640, 480)});
    setup.hooks.WorldLoadingSequence = [](clsGraphics&) { return Result<void>{}; };
    return setup;
}

std::unique_ptr<ObjectEngine> MakeObjectEngine() {
    auto made = std::make_unique<ObjectEngine>();
    const testworld::WorldRecipe recipe = testworld::HillyWorld("objects");
    if (!testworld::WriteGeneratedWorld(made->folder.path(), recipe) ||
        !testworld::CopyBundledMeshes(ORVALIS_DIST_DIR, made->folder.path()))
        return nullptr;
    SetMeshParserPath(std::filesystem::path(ORVALIS_DIST_DIR) / kMeshParserName);
    testworld::CreateServiceObjects(made->state, made->folder.path());
    made->engine = std::make_unique<QuietScreenEngine>(made->state, made->folder.path(), ObjectsOnlySetup());
    clsGraphics& e = *made->engine;
    testworld::ChooseFullFrameOptions(e, testworld::PackagePath(made->folder.path(), recipe));
    if (!e.InitialiseGraphicsEngine()) return nullptr;
    return made;
}

void PlaceObjects(clsGraphics& engine, int count) {
    LoadedWorld world;
    world.WorldObjects.assign(static_cast<size_t>(count) + 1, WorldObjectRecord{});
    for (int i = 1; i <= count; ++i) {
        WorldObjectRecord& r = world.WorldObjects[static_cast<size_t>(i)];
        r.meshFile = FixedWidthMeshFileName("tree.x");
        r.x = static_cast<float>(i % 500);
        r.y = 10.0f;
        r.z = static_cast<float>(i / 500 % 500);
        r.scale = 1.0f;
    }
    world.WorldObjectCount = count;
    engine.LoadLandscapeFromMemory(std::move(world));
}

void LoadObjects(benchmark::State& bench, bool onScreen) {
    auto made = MakeObjectEngine();
    if (!made) {
        bench.SkipWithError("no OpenGL 3.3 device or the world could not be written");
        return;
    }
    made->engine->quiet = !onScreen;
    const auto count = static_cast<int>(bench.range(0));
    for (auto _ : bench) {
        bench.PauseTiming();
        PlaceObjects(*made->engine, count); // the records, untimed; the last objects go with the next load
        bench.ResumeTiming();
        if (!made->engine->LoadWorldObjects()) {
            bench.SkipWithError("the objects did not load");
            break;
        }
    }
    bench.counters["objects"] = count;
}

void BM_LoadWorldObjects(benchmark::State& bench) { LoadObjects(bench, false); }
void BM_LoadWorldObjectsOnScreen(benchmark::State& bench) { LoadObjects(bench, true); }

BENCHMARK(BM_LoadWorldObjects)->Arg(1)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorldObjectsOnScreen)->Arg(1)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvalis::viewer

// The whole loading part of a viewer cycle on the bundled demo world (device set-up, package, map,
// objects, geometry, the 256 tiles, sky, water data and the loading-time line) with the options a
// first start hands over: 640 × 480 full screen. Once into a real window stretched over the whole
// screen, as a user waits for it, beside the same sequence into the offscreen image the snapshot
// mode draws into, both beside the same sequence with a silent loading screen, their floor. The
// fixed waits are left out of all three.
#include <filesystem>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "shared/testing/TempFolder.h"
#include "viewer/app/CycleLoading.h"
#include "viewer/app/frmMain.h"
#include "viewer/app/modMain.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/setup/Configuration.h"
#include "viewer/snapshot/SnapshotHardware.h"
#include "viewer/world/meshimport/MeshParserPath.h"

namespace orvalis::viewer {
namespace {

const std::filesystem::path kDist = ORVALIS_DIST_DIR;

// A program folder of its own that reaches the build's demo world, textures and meshes, so the
// log is written beside the benchmark and not into the build's program folder.
struct DemoFolder {
    orvalis::testing::TempFolder folder;
    HardwareSection hardware;
    bool ready = false;

    DemoFolder() {
        std::error_code error;
        for (const char* name : {"hmp", "tex", "obj"})
            std::filesystem::create_directory_symlink(kDist / name, folder.path() / name, error);
        SetMeshParserPath(kDist / kMeshParserName);
        hardware = SnapshotHardware(folder.path());
        ready = !error && std::filesystem::exists(folder.path() / "hmp" / "demo.lnd");
    }
    ~DemoFolder() { SetMeshParserPath({}); }
};

// A loading screen that draws nothing: the floor of the two runs that draw theirs. Events are
// still let through after every update, as the loading sequence needs.
class SilentScreenEngine : public clsGraphics {
  public:
    using clsGraphics::clsGraphics;
    void AppendLineToLog(const std::string& text) override {
        benchmark::DoNotOptimize(text.data());
        ProcessEvents();
    }
    void UpdateProgressBar(float percent) override {
        benchmark::DoNotOptimize(percent);
        ProcessEvents();
    }
};

// One cycle's loading as Main runs it, with a fresh engine and service objects; the device's
// present count, or -1 when the world did not load.
template <class Engine = clsGraphics> int64_t LoadDemoWorld(const DemoFolder& demo, const RenderTarget& target) {
    ViewerState state;
    state.Maths = std::make_shared<clsMaths>();
    DebugHooks hooks;
    hooks.processEvents = [] { QCoreApplication::processEvents(); };
    state.Debug = std::make_shared<clsDebug>(demo.folder.path(), std::move(hooks));
    EngineSetup setup{target};
    setup.hooks.Wait = nullptr;
    Engine engine(state, demo.folder.path(), std::move(setup));
    auto handed = HandOverOptions(Configuration{}, demo.hardware, demo.folder.path());
    if (!handed) return -1;
    engine.SetOptions(std::move(*handed));
    if (!LoadCycleWorld(engine, state)) return -1;
    const auto presents = static_cast<int64_t>(engine.D3DDevice->PresentCount());
    engine.TerminateGraphicsEngine();
    return presents;
}

template <class Engine = clsGraphics>
void RunLoadings(benchmark::State& bench, const DemoFolder& demo, const RenderTarget& target) {
    if (!demo.ready) {
        bench.SkipWithError("the demo world is not in the build's dist folder");
        return;
    }
    int64_t presents = 0;
    for (auto _ : bench) {
        presents = LoadDemoWorld<Engine>(demo, target);
        if (presents < 0) {
            bench.SkipWithError("the demo world did not load (see the benchmark folder's Log.txt)");
            return;
        }
    }
    bench.counters["presents"] = static_cast<double>(presents);
}

void BM_LoadingSequenceInWindow(benchmark::State& bench) {
    DemoFolder demo;
    frmMain window;
    window.ShowForMode(false);
    if (!window.WaitUntilShown(modMain::kWindowShowTimeoutMilliseconds)) {
        bench.SkipWithError("the full-screen window was not shown");
        return;
    }
    RunLoadings(bench, demo, window.Target());
    bench.counters["window_width"] = window.width();
    bench.counters["window_height"] = window.height();
}

void BM_LoadingSequenceOffscreen(benchmark::State& bench) {
    DemoFolder demo;
    RunLoadings(bench, demo, RenderTarget{nullptr, QSize(640, 480)});
}

// The same sequence into the offscreen image with a loading screen that draws nothing.
void BM_LoadingSequenceSilent(benchmark::State& bench) {
    DemoFolder demo;
    RunLoadings<SilentScreenEngine>(bench, demo, RenderTarget{nullptr, QSize(640, 480)});
}

BENCHMARK(BM_LoadingSequenceSilent)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadingSequenceInWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadingSequenceOffscreen)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace orvalis::viewer

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

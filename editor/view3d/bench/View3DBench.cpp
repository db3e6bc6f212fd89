// Refreshing the 3D view beside what the viewer itself spends on the same landscape once it has
// the heights: its CreateGeometry, plus GenerateWaterData when the water shapes are made again.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "editor/document/tests/DocumentEdits.h"
#include "editor/view3d/ViewRebuilder.h"
#include "shared/testing/TempFolder.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/TerrainGeometry.h"
#include "viewer/world/WaterData.h"

namespace orvalis::editor {
namespace {

// Rolling hills with water, five objects: the document as the editor holds it after a redraw.
const LandscapeDocument& Hills() {
    static const LandscapeDocument* doc = [] {
        auto* d = new LandscapeDocument();
        WriteHeights(*d, [&](int x, int y) {
            return static_cast<float>(127.5 + 127.5 * std::sin(x * 0.05) * std::cos(y * 0.04));
        });
        auto changes = d->beginChanges();
        changes.settings().WaterLevel = 40.0f;
        changes.settings().WaterRoughness = 3.0f;
        for (int i = 0; i < 5; ++i) {
            ObjectEntry& entry = changes.object(d->AddObject());
            entry.meshFile = "tree.x";
            entry.x = static_cast<float>(50 + 80 * i);
            entry.y = 200.0f;
        }
        NullEditorHost host;
        d->RenderHeightMap(host);
        return d;
    }();
    return *doc;
}

// Removed with everything in it when the benchmark ends.
const std::filesystem::path& ScratchFolder() {
    static const orvalis::testing::TempFolder folder;
    return folder.path();
}

// The hills before a brush stroke: a 24 × 24 patch a little lower, below the highest point.
DocumentSnapshot BeforeStroke() {
    DocumentSnapshot snapshot = TakeSnapshot(Hills());
    for (int y = 100; y < 124; ++y)
        for (int x = 100; x < 124; ++x) snapshot.landscape[static_cast<size_t>(CellIndex(x, y))].height -= 3.0f;
    return snapshot;
}

// A refresh as the view makes it after a height edit: snapshot, package, geometry, the fallback
// tiles the stroke touched, with the water shapes of the previous refresh (same level and roughness).
// As in the view, each refresh reuses the buffers of the world the engine handed back when the
// refresh before was installed.
void BM_Refresh3DView(benchmark::State& bench) {
    const LandscapeDocument& doc = Hills();
    auto first = BuildView({BeforeStroke(), "", false}, ScratchFolder(), ScratchFolder());
    if (!first) {
        bench.SkipWithError("rebuild failed");
        return;
    }
    const PreviousBuild previous = PreviousOf(*first);
    viewer::LoadedWorld spare = std::move(first->view.world);
    for (auto _ : bench) {
        auto build = BuildView({TakeSnapshot(doc), "", false}, ScratchFolder(), ScratchFolder(), &previous, &spare);
        if (!build) bench.SkipWithError("rebuild failed");
        benchmark::DoNotOptimize(build->view.world.TerrainCells.data());
        spare = std::move(build->view.world);
    }
}
BENCHMARK(BM_Refresh3DView)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same after a change of the water settings: the water shapes and every tile are made again.
void BM_Refresh3DViewNewWater(benchmark::State& bench) {
    const LandscapeDocument& doc = Hills();
    viewer::LoadedWorld spare;
    for (auto _ : bench) {
        auto build = BuildView({TakeSnapshot(doc), "", false}, ScratchFolder(), ScratchFolder(), nullptr, &spare);
        if (!build) bench.SkipWithError("rebuild failed");
        benchmark::DoNotOptimize(build->view.world.TerrainCells.data());
        spare = std::move(build->view.world);
    }
}
BENCHMARK(BM_Refresh3DViewNewWater)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the viewer builds from loaded heights: terrain and water tiles, and with `newWater` the two
// water shapes as well.
void ViewerGeometry(benchmark::State& bench, bool newWater) {
    auto loaded = BuildView({TakeSnapshot(Hills()), "", false}, ScratchFolder(), ScratchFolder());
    if (!loaded) {
        bench.SkipWithError("load failed");
        return;
    }
    viewer::clsDebug debug(ScratchFolder());
    viewer::SilentLoadingScreen screen;
    viewer::WorldData world;
    viewer::LoadedWorld state = loaded->view.world; // the water's level and shapes
    for (auto _ : bench) {
        // The loaded heights as the viewer holds them after LoadHeightMapDataEx.
        world.HeightMap = loaded->view.world.HeightMap;
        world.NormalMap = loaded->view.world.NormalMap;
        if (!viewer::CreateGeometry(world, state.WaterLevel, screen, debug) ||
            (newWater && !viewer::GenerateWaterData(state, screen, debug)))
            bench.SkipWithError("build failed");
        benchmark::DoNotOptimize(world.TerrainCells.data());
    }
}

// The floor of BM_Refresh3DView: the viewer's CreateGeometry on the same heights, water shapes kept.
void BM_ViewerGeometryBaseline(benchmark::State& bench) { ViewerGeometry(bench, false); }
BENCHMARK(BM_ViewerGeometryBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of BM_Refresh3DViewNewWater: CreateGeometry and GenerateWaterData on the same heights.
void BM_ViewerGeometryNewWaterBaseline(benchmark::State& bench) { ViewerGeometry(bench, true); }
BENCHMARK(BM_ViewerGeometryNewWaterBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace orvalis::editor

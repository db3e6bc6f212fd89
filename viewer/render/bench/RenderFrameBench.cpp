// Whole frames of the 3D view on a generated 500 × 500 world with its 256 tiles (256 × 256, as
// the editor writes them): draw depth 100, a diagonal heading, fog, sky, specular water and the
// overlays, at 640 × 480. The default frame (terrain grouped by tile, water streamed in one call)
// beside the same frame with one call per cell and per water tile, and the frame's own visible
// cells drawn alone, batched and per call. Then the 256-tile load beside decoding the files alone.
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include "shared/testing/TempFolder.h"
#include "viewer/render/TerrainBatch.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/render/testworld/FullFrame.h"
#include "viewer/render/testworld/GeneratedWorld.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/Camera.h"
#include "viewer/world/FrameCulling.h"
#include "viewer/world/WaterData.h"

namespace orvalis::viewer {
namespace {

struct Scene {
    orvalis::testing::TempFolder folder;
    ViewerState state;
    std::unique_ptr<clsGraphics> engine;
    std::vector<uint32_t> visibleCells; // the frame's cells, as indices into TerrainCells
    std::unique_ptr<TerrainBatch> batch;
    std::filesystem::path tileFolder;
};

testworld::WorldRecipe BenchWorld() { return testworld::HillyWorld("bench"); }

std::unique_ptr<Scene> theScene;
bool sceneFailed = false;

void ReleaseScene() {
    theScene.reset();
} // GL objects go while the application still runs

Scene* TheScene() {
    if (theScene || sceneFailed) return theScene.get();
    sceneFailed = true;
    auto scene = std::make_unique<Scene>();
    const testworld::WorldRecipe recipe = BenchWorld();
    if (!testworld::WriteGeneratedWorld(scene->folder.path(), recipe)) return nullptr;
    ViewerState& state = scene->state;
    testworld::CreateServiceObjects(state, scene->folder.path());
    // Frames go into the device's own image: the copy into an X window would add the same cost to every
    // figure.
    scene->engine =
        std::make_unique<clsGraphics>(state, scene->folder.path(), RenderTarget{nullptr, QSize(640, 480)});
    clsGraphics& e = *scene->engine;
    testworld::ChooseFullFrameOptions(e, testworld::PackagePath(scene->folder.path(), recipe));
    if (!e.InitialiseGraphicsEngine()) return nullptr;
    SilentLoadingScreen silent;
    GenerateWaterData(state, silent, *state.Debug);
    state.bShowStats = true;
    state.bShowMap = true;
    state.CamTarget = {150, 255, 150};
    state.CamAng = 45;
    for (int step = 0; step < 2; ++step) {
        ReplaceCamera(state, *state.Maths);
        e.UpdateCamera();
    }
    e.Render();

    // The cells this frame draws, for the cell-only benchmarks.
    const CullingRanges ranges =
        ComputeCullingRanges(ComputeCullingCone(state.CamPos, state.CamAng, 100.0f, *state.Maths));
    const DeviceViewport v = e.D3DDevice->GetViewport();
    const ScreenClassifier classifier(e.matProj, e.matView, glm::mat4(1.0f),
                                      {v.x, v.y, v.width, v.height, v.minZ, v.maxZ});
    const TerrainCell* first = e.World.TerrainCells.data();
    ForEachVisibleTerrainCell(classifier, e.World, ranges, [&](const TerrainCell& cell) {
        scene->visibleCells.push_back(static_cast<uint32_t>(&cell - first));
    });
    scene->batch = std::make_unique<TerrainBatch>(*e.D3DDevice, e.World.TerrainCells);
    scene->tileFolder = e.LandscapeTileFolder();
    sceneFailed = false;
    theScene = std::move(scene);
    return theScene.get();
}

void ReportFrame(benchmark::State& bench, const FrameStats& stats) {
    bench.counters["draw_calls"] = stats.drawCalls;
    bench.counters["triangles"] = stats.triangles;
}

void RenderFrames(benchmark::State& bench, FrameDrawPath path) {
    Scene* scene = TheScene();
    if (!scene) {
        bench.SkipWithError("no OpenGL 3.3 device or the world did not load");
        return;
    }
    clsGraphics& e = *scene->engine;
    e.DrawPath = path;
    for (auto _ : bench)
        e.Render();
    e.DrawPath = FrameDrawPath::Batched;
    ReportFrame(bench, e.D3DDevice->LastFrameStats());
    bench.counters["cells"] = e.LastFrame.cellsDrawn;
    bench.counters["water"] = e.LastFrame.waterDrawn;
}

void BM_RenderFrame(benchmark::State& bench) {
    RenderFrames(bench, FrameDrawPath::Batched);
}
void BM_RenderFramePerCall(benchmark::State& bench) {
    RenderFrames(bench, FrameDrawPath::PerCall);
}

// The frame's visible cells alone with the frame's view and tile textures, cleared and presented.
template <class DrawCells> void DrawCellsOnly(benchmark::State& bench, DrawCells drawCells) {
    Scene* scene = TheScene();
    if (!scene) {
        bench.SkipWithError("no OpenGL 3.3 device or the world did not load");
        return;
    }
    clsGraphics& e = *scene->engine;
    RenderDevice& device = *e.D3DDevice;
    for (auto _ : bench) {
        device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
        device.BeginScene();
        device.SetTransform(TransformKind::World, glm::mat4(1.0f));
        device.SetVertexShader(VertexFormat::Terrain);
        drawCells(*scene, device);
        device.EndScene();
        device.Present();
    }
    ReportFrame(bench, device.LastFrameStats());
    bench.counters["cells"] = static_cast<double>(scene->visibleCells.size());
}

void BM_DrawCellsBatched(benchmark::State& bench) {
    DrawCellsOnly(bench, [](Scene& s, RenderDevice& device) {
        s.batch->Clear();
        for (uint32_t cell : s.visibleCells)
            s.batch->Add(cell);
        s.batch->Draw(device, [&](int column, int row) { return s.engine->LandscapeTextures[column][row]; });
    });
}

// One call per cell from client memory, the texture switched when the tile changes.
void BM_DrawCellsPerCall(benchmark::State& bench) {
    DrawCellsOnly(bench, [](Scene& s, RenderDevice& device) {
        int lastColumn = -10, lastRow = -10;
        for (uint32_t index : s.visibleCells) {
            const TerrainCell& cell = s.engine->World.TerrainCells[index];
            if (cell.tileColumn != lastColumn || cell.tileRow != lastRow) {
                device.SetTexture(s.engine->LandscapeTextures[cell.tileColumn][cell.tileRow]);
                lastColumn = cell.tileColumn;
                lastRow = cell.tileRow;
            }
            device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, cell.vertices.data(),
                                   sizeof(TerrainVertex));
        }
    });
}

// The floor of BM_RenderFrame and of the two cell-drawing benchmarks: clearing and presenting.
void BM_ClearPresent(benchmark::State& bench) {
    DrawCellsOnly(bench, [](Scene&, RenderDevice&) {});
}

// Step 9 of the loading sequence: 256 files found ignoring case, decoded, scaled to 128 × 128,
// made DXT1 textures, a log line and a loading-screen update each.
void BM_LoadWorldTiles(benchmark::State& bench) {
    Scene* scene = TheScene();
    if (!scene) {
        bench.SkipWithError("no OpenGL 3.3 device or the world did not load");
        return;
    }
    for (auto _ : bench)
        scene->engine->LoadLandscapeTiles(scene->tileFolder);
}

// The floor of BM_LoadWorldTiles: the same 256 files read and decoded into images, nothing more.
void BM_DecodeTilesBaseline(benchmark::State& bench) {
    Scene* scene = TheScene();
    if (!scene) {
        bench.SkipWithError("no OpenGL 3.3 device or the world did not load");
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(scene->tileFolder))
        files.push_back(entry.path());
    for (auto _ : bench)
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
            QImage image;
            image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
            benchmark::DoNotOptimize(image.constBits());
        }
    bench.counters["files"] = static_cast<double>(files.size());
}

BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFramePerCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCellsBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCellsPerCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearPresent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorldTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTilesBaseline)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvalis::viewer

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orvalis::viewer::ReleaseScene();
    return 0;
}

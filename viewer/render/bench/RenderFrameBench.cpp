// Whole frames of the 3D view on a generated 500 × 500 world with its 256 tiles (256 × 256, as
// the editor writes them): draw depth 100, a diagonal heading, fog, sky, specular water and the
// overlays, at 640 × 480. The default frame (terrain grouped by tile, water streamed in one call)
// beside the same frame with one call per cell and per water tile, both again at 64 × 48 where
// submission outweighs fill, and the frame's own visible cells drawn alone, batched and per call.
// The same frame with 2,000 objects of the three bundled meshes spread over the world, instanced and
// per object. Then the 256-tile load beside decoding the files alone. Targets: BM_RenderFrameSubmit
// at least 2.5 × faster than BM_RenderFramePerCallSubmit (at 640 × 480 the software rasteriser's
// fill, the same for both paths, hides the difference); BM_RenderFrame ≤ 1.6 × BM_DrawCellsBatched
// with at most 40 draw calls; BM_RenderFrameObjects ≤ 3 × BM_RenderFrame with at most 60.
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <benchmark/benchmark.h>

#include "shared/testing/TempFolder.h"
#include "viewer/render/TerrainBatch.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/render/testworld/BundledMeshes.h"
#include "viewer/render/testworld/FullFrame.h"
#include "viewer/render/testworld/GeneratedWorld.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/Camera.h"
#include "viewer/world/FrameCulling.h"
#include "viewer/world/WaterData.h"
#include "viewer/world/meshimport/MeshParserPath.h"

namespace orvalis::viewer {
namespace {

struct Scene {
    orvalis::testing::TempFolder folder;
    ViewerState state;
    std::unique_ptr<clsGraphics> engine;
    std::vector<uint32_t> visibleCells; // the frame's cells, as indices into TerrainCells
    std::unique_ptr<TerrainBatch> batch;
    std::filesystem::path tileFolder;
    // The device's context, made current again whenever the scene is used: another scene's device,
    // or a device made and dropped by another benchmark, leaves its own current or none.
    QOpenGLContext* context = nullptr;
    QSurface* surface = nullptr;
};

constexpr int kSpreadObjects = 2000;

constexpr QSize kFrameSize(640, 480);
// So small that filling it costs next to nothing: what is left is sending the frame.
constexpr QSize kSubmitSize(64, 48);

testworld::WorldRecipe BenchWorld(bool withObjects) {
    testworld::WorldRecipe recipe = testworld::HillyWorld(withObjects ? "forest" : "bench");
    if (withObjects)
        recipe.objects =
            testworld::SpreadObjects(kSpreadObjects, testworld::kBundledMeshes, 0, 0, 500, 500, recipe.height);
    return recipe;
}

// One scene per target size and world (without objects or with them), made when first asked for;
// null stands for one that failed.
std::map<std::tuple<int, int, bool>, std::unique_ptr<Scene>> theScenes;

void ReleaseScene() { theScenes.clear(); } // GL objects go while the application still runs

std::unique_ptr<Scene> MakeScene(QSize size, bool withObjects);

Scene* TheScene(QSize size = kFrameSize, bool withObjects = false) {
    const auto key = std::make_tuple(size.width(), size.height(), withObjects);
    auto found = theScenes.find(key);
    if (found == theScenes.end()) found = theScenes.emplace(key, MakeScene(size, withObjects)).first;
    Scene* scene = found->second.get();
    if (scene && !scene->context->makeCurrent(scene->surface)) return nullptr;
    return scene;
}

std::unique_ptr<Scene> MakeScene(QSize size, bool withObjects) {
    auto scene = std::make_unique<Scene>();
    const testworld::WorldRecipe recipe = BenchWorld(withObjects);
    if (!testworld::WriteGeneratedWorld(scene->folder.path(), recipe)) return nullptr;
    if (withObjects) {
        SetMeshParserPath(std::filesystem::path(ORVALIS_DIST_DIR) / kMeshParserName);
        if (!testworld::CopyBundledMeshes(ORVALIS_DIST_DIR, scene->folder.path())) return nullptr;
    }
    ViewerState& state = scene->state;
    testworld::CreateServiceObjects(state, scene->folder.path());
    // Frames go into the device's own image: the copy into an X window would add the same cost to every
    // figure.
    scene->engine = std::make_unique<clsGraphics>(state, scene->folder.path(),
                                                  testworld::FullFrameSetup(RenderTarget{nullptr, size}));
    clsGraphics& e = *scene->engine;
    testworld::ChooseFullFrameOptions(e, testworld::PackagePath(scene->folder.path(), recipe));
    if (!e.InitialiseGraphicsEngine()) return nullptr;
    scene->context = QOpenGLContext::currentContext();
    scene->surface = scene->context ? scene->context->surface() : nullptr;
    if (!scene->surface) return nullptr;
    SilentLoadingScreen silent;
    e.GenerateWaterData(silent, *state.Debug);
    e.SetOverlays({.bShowStats = true, .bShowMap = true});
    CameraPose camera = e.Camera();
    camera.CamTarget = {150, 255, 150};
    camera.CamAng = 45;
    for (int step = 0; step < 2; ++step) {
        ReplaceCamera(camera, *state.Maths);
        e.SetCamera(camera);
        e.UpdateCamera();
        camera = e.Camera();
    }
    e.Render();

    // The cells this frame draws, for the cell-only benchmarks.
    const CullingRanges ranges =
        ComputeCullingRanges(ComputeCullingCone(camera.CamPos, camera.CamAng, 100.0f, *state.Maths));
    const DeviceViewport v = e.D3DDevice->GetViewport();
    const ScreenClassifier classifier(e.matProj, e.ViewTransform(), glm::mat4(1.0f),
                                      {v.x, v.y, v.width, v.height, v.minZ, v.maxZ});
    const TerrainCell* first = e.World().TerrainCells.data();
    ForEachVisibleTerrainCell(classifier, e.World(), ranges, [&](const TerrainCell& cell) {
        scene->visibleCells.push_back(static_cast<uint32_t>(&cell - first));
    });
    scene->batch = std::make_unique<TerrainBatch>(*e.D3DDevice, e.World().TerrainCells);
    scene->tileFolder = e.LandscapeTileFolder();
    return scene;
}

void ReportFrame(benchmark::State& bench, const FrameStats& stats) {
    bench.counters["draw_calls"] = stats.drawCalls;
    bench.counters["triangles"] = stats.triangles;
}

void RenderFrames(benchmark::State& bench, FrameDrawPath path, QSize size = kFrameSize, bool withObjects = false) {
    Scene* scene = TheScene(size, withObjects);
    if (!scene) {
        bench.SkipWithError("no OpenGL 3.3 device or the world did not load");
        return;
    }
    clsGraphics& e = *scene->engine;
    e.SetDrawPath(path);
    for (auto _ : bench) e.Render();
    e.SetDrawPath(FrameDrawPath::Batched);
    ReportFrame(bench, e.D3DDevice->LastFrameStats());
    bench.counters["cells"] = e.LastFrame().cellsDrawn;
    bench.counters["water"] = e.LastFrame().waterDrawn;
    if (withObjects) bench.counters["objects"] = e.LastFrame().objectsDrawn;
}

void BM_RenderFrame(benchmark::State& bench) { RenderFrames(bench, FrameDrawPath::Batched); }
void BM_RenderFramePerCall(benchmark::State& bench) { RenderFrames(bench, FrameDrawPath::PerCall); }
// The same frames into a target too small for the rasteriser's fill to count: submission alone.
void BM_RenderFrameSubmit(benchmark::State& bench) { RenderFrames(bench, FrameDrawPath::Batched, kSubmitSize); }
void BM_RenderFramePerCallSubmit(benchmark::State& bench) { RenderFrames(bench, FrameDrawPath::PerCall, kSubmitSize); }
// The objects of one mesh and level go as instances of one call per material.
void BM_RenderFrameObjects(benchmark::State& bench) { RenderFrames(bench, FrameDrawPath::Batched, kFrameSize, true); }
// The same frame with one call per object and material.
void BM_RenderFrameObjectsPerCall(benchmark::State& bench) {
    RenderFrames(bench, FrameDrawPath::PerCall, kFrameSize, true);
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
        for (uint32_t cell : s.visibleCells) s.batch->Add(cell);
        s.batch->Draw(device, [&](int column, int row) { return s.engine->LandscapeTextures()[column][row]; });
    });
}

// One call per cell from client memory, the texture switched when the tile changes.
void BM_DrawCellsPerCall(benchmark::State& bench) {
    DrawCellsOnly(bench, [](Scene& s, RenderDevice& device) {
        int lastColumn = -10, lastRow = -10;
        for (uint32_t index : s.visibleCells) {
            const TerrainCell& cell = s.engine->World().TerrainCells[index];
            if (cell.tileColumn != lastColumn || cell.tileRow != lastRow) {
                device.SetTexture(s.engine->LandscapeTextures()[cell.tileColumn][cell.tileRow]);
                lastColumn = cell.tileColumn;
                lastRow = cell.tileRow;
            }
            device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, cell.vertices.data(), sizeof(TerrainVertex));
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
    for (auto _ : bench) scene->engine->LoadLandscapeTiles(scene->tileFolder);
}

// The floor of BM_LoadWorldTiles: the same 256 files read and decoded into images, nothing more.
void BM_DecodeTilesBaseline(benchmark::State& bench) {
    Scene* scene = TheScene();
    if (!scene) {
        bench.SkipWithError("no OpenGL 3.3 device or the world did not load");
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(scene->tileFolder)) files.push_back(entry.path());
    for (auto _ : bench)
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            QImage image;
            image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
            benchmark::DoNotOptimize(image.constBits());
        }
    bench.counters["files"] = static_cast<double>(files.size());
}

BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFramePerCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameSubmit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFramePerCallSubmit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameObjectsPerCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCellsBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCellsPerCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearPresent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorldTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTilesBaseline)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
void ReleaseTerrainBatchScene(); // TerrainBatchBench.cpp
} // namespace orvalis::viewer

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orvalis::viewer::ReleaseScene();
    orvalis::viewer::ReleaseTerrainBatchScene();
    return 0;
}

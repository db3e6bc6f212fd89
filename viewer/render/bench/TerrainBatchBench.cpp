// Building the terrain batch of a generated 500 × 500 world, as the editor's 3D view does after every
// change of the document: the shared corners found by indexing the grid point beside the hash table
// they were found through before, and the whole batch (sharing and upload) beside the honest floor
// of copying the 499 × 499 × 4 vertices into one buffer and uploading that.
#include <memory>
#include <vector>

#include <QOpenGLContext>
#include <benchmark/benchmark.h>

#include "shared/testing/TempFolder.h"
#include "viewer/render/GlDisplay.h"
#include "viewer/render/TerrainBatch.h"
#include "viewer/render/TerrainCornerSharing.h"
#include "viewer/render/testworld/FullFrame.h"
#include "viewer/render/testworld/GeneratedWorld.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/TerrainGeometry.h"

namespace orvalis::viewer {
namespace {

struct BatchScene {
    std::vector<TerrainCell> cells;
    std::unique_ptr<GlDisplay> display;
    std::unique_ptr<RenderDevice> device;
    QOpenGLContext* context = nullptr;
    QSurface* surface = nullptr;
};

std::unique_ptr<BatchScene> MakeBatchScene() {
    auto scene = std::make_unique<BatchScene>();
    orvalis::testing::TempFolder folder;
    const testworld::WorldRecipe recipe = testworld::HillyWorld("batch");
    if (!testworld::WriteGeneratedWorld(folder.path(), recipe)) return nullptr;
    clsDebug debug(folder.path());
    SilentLoadingScreen screen;
    auto world = LoadHeightMapDataEx(testworld::PackagePath(folder.path(), recipe), screen, debug);
    if (!world || !CreateGeometry(*world, world->WaterLevel, screen, debug)) return nullptr;
    scene->cells = std::move(world->TerrainCells);
    auto display = GlDisplay::Create();
    if (!display) return nullptr;
    scene->display = std::move(*display);
    PresentParameters p;
    p.windowed = true;
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = SurfaceFormat::D24X8;
    auto device =
        scene->display->CreateDevice(0, RenderTarget{nullptr, QSize(64, 48)}, Behaviour::HardwareVertexProcessing, p);
    if (!device) return nullptr;
    scene->device = std::move(*device);
    scene->context = QOpenGLContext::currentContext();
    scene->surface = scene->context ? scene->context->surface() : nullptr;
    if (!scene->surface) return nullptr;
    return scene;
}

std::unique_ptr<BatchScene> theBatchScene;
bool batchSceneTried = false;

BatchScene* TheBatchScene() {
    if (!batchSceneTried) {
        batchSceneTried = true;
        theBatchScene = MakeBatchScene();
    }
    if (theBatchScene && !theBatchScene->context->makeCurrent(theBatchScene->surface)) return nullptr;
    return theBatchScene.get();
}

BatchScene* SceneOrSkip(benchmark::State& bench) {
    BatchScene* scene = TheBatchScene();
    if (!scene) bench.SkipWithError("no OpenGL 3.3 device or the world did not load");
    return scene;
}

std::vector<TerrainVertex> CopiedVertices(const std::vector<TerrainCell>& cells) {
    std::vector<TerrainVertex> vertices(cells.size() * 4);
    for (size_t c = 0; c < cells.size(); ++c)
        for (size_t k = 0; k < 4; ++k) vertices[c * 4 + k] = cells[c].vertices[k];
    return vertices;
}

void BM_BuildTerrainBatch(benchmark::State& bench) {
    BatchScene* scene = SceneOrSkip(bench);
    if (!scene) return;
    uint32_t vertices = 0;
    for (auto _ : bench) {
        TerrainBatch batch(*scene->device, scene->cells);
        vertices = batch.VertexCount();
    }
    bench.counters["vertices"] = vertices;
}

// The floor: every cell's four vertices copied into one buffer and uploaded, nothing shared.
void BM_UploadTerrainVerticesBaseline(benchmark::State& bench) {
    BatchScene* scene = SceneOrSkip(bench);
    if (!scene) return;
    for (auto _ : bench) {
        const std::vector<TerrainVertex> vertices = CopiedVertices(scene->cells);
        auto buffer = scene->device->CreateVertexBuffer(VertexFormat::Terrain, std::as_bytes(std::span(vertices)));
        benchmark::DoNotOptimize(buffer.get());
    }
    bench.counters["vertices"] = static_cast<double>(scene->cells.size() * 4);
}

void BM_ShareTerrainCornersByGrid(benchmark::State& bench) {
    BatchScene* scene = SceneOrSkip(bench);
    if (!scene) return;
    for (auto _ : bench) benchmark::DoNotOptimize(ShareTerrainCornersByGrid(scene->cells));
}

void BM_ShareTerrainCornersByHash(benchmark::State& bench) {
    BatchScene* scene = SceneOrSkip(bench);
    if (!scene) return;
    for (auto _ : bench) benchmark::DoNotOptimize(ShareTerrainCornersByHash(scene->cells));
}

// The floor of the sharing alone: the vertices copied into one buffer.
void BM_CopyTerrainVerticesBaseline(benchmark::State& bench) {
    BatchScene* scene = SceneOrSkip(bench);
    if (!scene) return;
    for (auto _ : bench) benchmark::DoNotOptimize(CopiedVertices(scene->cells));
}

} // namespace

// GL objects go while the application still runs.
void ReleaseTerrainBatchScene() { theBatchScene.reset(); }

BENCHMARK(BM_BuildTerrainBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadTerrainVerticesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShareTerrainCornersByGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShareTerrainCornersByHash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyTerrainVerticesBaseline)->Unit(benchmark::kMillisecond);

} // namespace orvalis::viewer

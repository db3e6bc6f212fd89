// 10,000 textured terrain cells at 640 × 480: the batched path (static vertices, one draw per
// texture tile) beside one draw call per cell with its vertices sent each time, and an empty frame.
#include <cmath>
#include <memory>
#include <vector>

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "viewer/render/GlDisplay.h"
#include "viewer/render/TerrainBatch.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {
namespace {

constexpr int kSide = 100;      // 100 × 100 cells
constexpr int kCellsPerTile = 25; // 4 × 4 = 16 tile textures

// Members are destroyed in reverse order, so the batch and the textures go before the device they
// were made from, and the display goes last. Keep that order when adding a member.
struct Scene {
    std::unique_ptr<GlDisplay> display;
    std::unique_ptr<RenderDevice> device;
    std::vector<TerrainCell> cells;
    std::array<std::array<TexturePtr, TerrainBatch::kTiles>, TerrainBatch::kTiles> tiles;
    std::unique_ptr<TerrainBatch> batch;
};

// Everything here follows from x and z alone, so neighbouring cells that ask for the same grid
// point get corners equal in every bit, which corner sharing depends on. The normal points
// straight up whatever the slope.
TerrainVertex Corner(int x, int z) {
    const float y = 2.0f * std::sin(x * 0.2f) * std::cos(z * 0.15f);
    return {static_cast<float>(x), y, static_cast<float>(z), 0, 1, 0, static_cast<float>(x % kCellsPerTile) / kCellsPerTile,
            static_cast<float>(z % kCellsPerTile) / kCellsPerTile};
}

// Cells run along z first, then x, so consecutive cells change tile every 25 cells. Each of the
// 100 columns crosses 4 tiles, which makes 400 texture switches per frame when the cells are drawn
// one by one in this order.
std::vector<TerrainCell> MakeCells() {
    std::vector<TerrainCell> cells;
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z) {
            TerrainCell cell;
            // Strip order: the triangles are corners 0, 1, 2 and 1, 2, 3, which meet on the
            // diagonal from (x + 1, z + 1) to (x, z).
            cell.vertices = {Corner(x, z + 1), Corner(x + 1, z + 1), Corner(x, z), Corner(x + 1, z)};
            cell.tileColumn = static_cast<uint8_t>(x / kCellsPerTile);
            cell.tileRow = static_cast<uint8_t>(z / kCellsPerTile);
            cells.push_back(cell);
        }
    return cells;
}

// Red grows with the column and green with the row, so tiles can be told apart. For columns and
// rows up to 3 no channel overflows: red reaches at most 180 + 39 = 219 and green 220. Gives null
// when the device refuses the texture.
TexturePtr TileTexture(RenderDevice& device, int column, int row) {
    QImage image(128, 128, QImage::Format_ARGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, qRgb(60 * column + (x ^ y) % 40, 60 * row + 40, 120 + (x + y) % 60));
    auto texture = device.CreateTexture(TextureImage{image, SurfaceFormat::DXT1});
    return texture ? *texture : nullptr;
}

void SetUpView(RenderDevice& device) {
    // As the viewer looks: from a few units above the ground across the field towards its far side.
    device.SetTransform(TransformKind::View, glm::lookAtLH(glm::vec3(50, 9, -4), glm::vec3(50, 0, 30), glm::vec3(0, 1, 0)));
    // The ZO form maps depth to 0..1, so the 1.0 that the frames clear the depth buffer to is the
    // far plane.
    device.SetTransform(TransformKind::Projection, glm::perspectiveLH_ZO(glm::pi<float>() / 4, 1.0f, 0.1f, 500.0f));
    Material material;
    material.diffuse = material.ambient = {1, 1, 1, 1};
    device.SetMaterial(material);
    DirectionalLight light;
    light.diffuse = {0.9f, 0.9f, 0.9f, 1.0f};
    // This is (0, -2.5, 1) brought to unit length: 2.5 / 2.6926 ≈ 0.9285.
    light.direction = {0.0f, -0.9284767f, 0.3713907f};
    device.SetLight(light);
    device.LightEnable(true);
    // The current states are read, changed and written back, so those not named here keep their
    // values. The texture stage below is handled the same way.
    RenderStates states = device.GetRenderStates();
    states.ambient = 0x00C8C8C8;
    states.zEnable = true;
    device.SetRenderStates(states);
    TextureStageState stage = device.GetTextureStage();
    stage.magFilter = stage.minFilter = TextureFilter::Linear;
    device.SetTextureStage(stage);
    device.SetVertexShader(VertexFormat::Terrain);
}

std::unique_ptr<Scene> theScene;

// GL objects go while the application still runs.
void ReleaseScene() { theScene.reset(); }

// Null when this machine offers no OpenGL 3.3 device.
Scene* TheScene() {
    // The scene is built once and then shared by the benchmarks, which ask for it ahead of their
    // timed loops, so set-up stays out of the figures. A failure stores nothing, and the next
    // benchmark tries again.
    if (theScene)
        return theScene.get();
    auto display = GlDisplay::Create();
    if (!display)
        return nullptr;
    PresentParameters p;
    p.windowed = true;
    p.swapEffect = SwapEffect::CopyVSync;
    p.presentationInterval = PresentIntervalImmediate; // frame times, not the display's refresh
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = SurfaceFormat::D24X8;
    // Frames are presented into the device's own image: the copy into an Xvfb window would add the
    // X server's cost, the same for every benchmark, to all figures.
    const RenderTarget target{nullptr, QSize(640, 480)};
    auto device = (*display)->CreateDevice(0, target, Behaviour::HardwareVertexProcessing, p);
    if (!device)
        return nullptr;
    theScene = std::make_unique<Scene>();
    Scene& s = *theScene;
    s.display = std::move(*display);
    s.device = std::move(*device);
    SetUpView(*s.device);
    s.cells = MakeCells();
    // The cells use only columns and rows 0 to 3 (99 / 25 = 3); the other entries repeat those 16
    // patterns.
    for (int c = 0; c < TerrainBatch::kTiles; ++c)
        for (int r = 0; r < TerrainBatch::kTiles; ++r)
            s.tiles[c][r] = TileTexture(*s.device, c % 4, r % 4);
    s.batch = std::make_unique<TerrainBatch>(*s.device, s.cells);
    return theScene.get();
}

// Reads the last frame alone, which stands for the whole run because every iteration draws the
// same thing. Call it after the timed loop.
void ReportFrame(benchmark::State& state, RenderDevice& device) {
    const FrameStats stats = device.LastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
}

void BM_DrawCellsBatched(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene) {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    Scene& s = *scene;
    RenderDevice& device = *s.device;
    for (auto _ : state) {
        device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
        device.BeginScene();
        // The selection is rebuilt inside the timed loop, so the figure covers 10,000 Add calls as
        // well as the drawing. Indices passed to Add count through the same cell list the batch
        // was built from.
        s.batch->Clear();
        for (uint32_t i = 0; i < s.cells.size(); ++i)
            s.batch->Add(i);
        s.batch->Draw(device, [&](int column, int row) { return s.tiles[column][row]; });
        device.EndScene();
        device.Present();
    }
    ReportFrame(state, device);
}

// As the frame renderer of the original design draws: one call per cell from client memory,
// switching the texture only when the tile changes between consecutive cells.
void BM_DrawCellsPerCall(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene) {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    Scene& s = *scene;
    RenderDevice& device = *s.device;
    for (auto _ : state) {
        device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
        device.BeginScene();
        device.SetVertexShader(VertexFormat::Terrain);
        // No cell has tile -10, so the first one always sets its texture, whatever the previous
        // frame left bound.
        int lastColumn = -10, lastRow = -10;
        for (const TerrainCell& cell : s.cells) {
            if (cell.tileColumn != lastColumn || cell.tileRow != lastRow) {
                device.SetTexture(s.tiles[cell.tileColumn][cell.tileRow]);
                lastColumn = cell.tileColumn;
                lastRow = cell.tileRow;
            }
            // Two triangles a call: 10,000 calls and 20,000 triangles per frame.
            device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, cell.vertices.data(), sizeof(TerrainVertex));
        }
        device.EndScene();
        device.Present();
    }
    ReportFrame(state, device);
}

// The other two benchmarks contain these same four calls, so the time measured here is the part of
// their figures that drawing cells does not account for.
void BM_ClearPresent(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene) {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    RenderDevice& device = *scene->device;
    for (auto _ : state) {
        device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
        device.BeginScene();
        device.EndScene();
        device.Present();
    }
    ReportFrame(state, device);
}

BENCHMARK(BM_DrawCellsBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCellsPerCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearPresent)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvalis::viewer

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The scene is a global and would otherwise outlive app, which is destroyed when main returns;
    // its GL objects have to go before that.
    orvalis::viewer::ReleaseScene();
    return 0;
}

// The per-frame logic at the widest culling region (draw depth 100, diagonal heading) beside the
// bare cost of the projections it cannot do without: each terrain grid point and water tile corner
// of the candidate region once, with the divide by w. Target: BM_FrameLogic ≤ 7 × BM_ClassifyBaseline,
// a guard against regressions; the classification, the visiting and the water animation on top of
// the vectorised projections keep the logic well above the floor itself.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include <glm/vec4.hpp>

#include "shared/VectorClones.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/Camera.h"
#include "viewer/world/FrameCulling.h"
#include "viewer/world/FrameStatistics.h"
#include "viewer/world/TerrainGeometry.h"
#include "viewer/world/WaterAnimation.h"
#include "viewer/world/WaterData.h"

namespace orvalis::viewer {
namespace {

constexpr float kDrawDepth = 100.0f;
const Viewport kViewport{0, 0, 640, 480, 0.0f, 1.0f};

struct FrameScene {
    clsMaths maths;
    LoadedWorld world;
    CameraPose camera;
    glm::mat4 proj = MakeProjectionMatrix(kDrawDepth);
    glm::mat4 view{1.0f};

    FrameScene() {
        maths.GenerateUnitCircle();
        maths.GenerateSINCOSlookupTable();
        world.HeightMap.resize(kCellCount);
        world.NormalMap.assign(kCellCount, Vector3{0, 1, 0});
        for (int y = 0; y < kGridSize; ++y)
            for (int x = 0; x < kGridSize; ++x)
                world.HeightMap[size_t(x + kGridSize * y)] =
                    static_cast<float>(127.5 + 127.5 * std::sin(x * 0.05) * std::cos(y * 0.04));
        SilentLoadingScreen screen;
        clsDebug debug(std::filesystem::temp_directory_path());
        world.WaterLevel = 8.0f;
        world.Settings.WaterRoughness = 1.0f;
        CreateGeometry(world, world.WaterLevel, screen, debug);
        GenerateWaterData(world, screen, debug);
        world.WaterPeriod = 910;
        camera.CamTarget = {200, 20, 200};
        camera.CamAng = 45;
        ReplaceCamera(camera, maths);
        view = UpdateCamera(camera, world);
    }
};

FrameScene& Scene() {
    static FrameScene scene;
    return scene;
}

void BM_FrameLogic(benchmark::State& bench) {
    FrameScene& s = Scene();
    WaterPhase phase;
    int32_t tick = 0, drawn = 0, candidates = 0;
    std::vector<WaterTile*> visibleTiles;
    std::vector<int32_t> ticks;
    for (auto _ : bench) {
        const CullingCone cone = ComputeCullingCone(s.camera.CamPos, s.camera.CamAng, kDrawDepth, s.maths);
        const CullingRanges ranges = ComputeCullingRanges(cone);
        const ScreenClassifier classifier(s.proj, s.view, glm::mat4(1.0f), kViewport);
        int32_t cells = 0, tiles = 0;
        ForEachVisibleTerrainCell(classifier, s.world, ranges, [&](const TerrainCell&) { ++cells; });
        tick += 16;
        // As the frame does: the visible tiles and the tick each is animated at, then all animated.
        visibleTiles.clear();
        ticks.clear();
        ForEachVisibleWaterTile(classifier, s.world, ranges, [&](WaterTile& tile) {
            ++tiles;
            visibleTiles.push_back(&tile);
            ticks.push_back(tick);
        });
        WaterAnimator(s.world.WaterFrames, phase, s.world.WaterPeriod).Animate(visibleTiles, ticks);
        FrameCounts counts;
        counts.cellsDrawn = cells;
        counts.waterDrawn = tiles;
        FrameStatistics stats = MakeFrameStatistics(60.0f, counts, ranges, 0.0f);
        benchmark::DoNotOptimize(stats);
        drawn = counts.cellsDrawn + counts.waterDrawn;
        candidates = ranges.CandidateCount();
    }
    bench.counters["candidates"] = candidates;
    bench.counters["drawn"] = drawn;
}
BENCHMARK(BM_FrameLogic)->Unit(benchmark::kMicrosecond);

// The projections alone: each point through the combined matrix and divided by w, stored. A plain
// loop the compiler vectorises, built like the frame's own screen-test loops.
ORVALIS_VECTOR_CLONES
void ProjectPoints(const glm::mat4& matrix, const float* __restrict xs, const float* __restrict ys,
                   const float* __restrict zs, size_t count, float* __restrict px, float* __restrict py,
                   float* __restrict pz) {
    float m[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) m[4 * col + row] = matrix[col][row];
    for (size_t i = 0; i < count; ++i) {
        const float x = xs[i], y = ys[i], z = zs[i];
        const float inverseW = 1.0f / (m[3] * x + m[7] * y + m[11] * z + m[15]);
        px[i] = (m[0] * x + m[4] * y + m[8] * z + m[12]) * inverseW;
        py[i] = (m[1] * x + m[5] * y + m[9] * z + m[13]) * inverseW;
        pz[i] = (m[2] * x + m[6] * y + m[10] * z + m[14]) * inverseW;
    }
}

// The floor of BM_FrameLogic's screen tests: every terrain grid point of the candidate region and the
// four corners of every candidate water tile (each tile keeps its own animated heights), each
// projected once through the combined matrix and divided by w. Leaves out the classification, the
// visiting and the water animation the frame does on top.
void BM_ClassifyBaseline(benchmark::State& bench) {
    FrameScene& s = Scene();
    const CullingRanges ranges =
        ComputeCullingRanges(ComputeCullingCone(s.camera.CamPos, s.camera.CamAng, kDrawDepth, s.maths));
    std::vector<float> xs, ys, zs;
    for (int z = ranges.minZ; z <= ranges.maxZ + 1; ++z)
        for (int x = ranges.minX; x <= ranges.maxX + 1; ++x) {
            xs.push_back(float(x));
            ys.push_back(TerrainHeight(s.world.HeightMap[size_t(x + kGridSize * z)]));
            zs.push_back(float(z));
        }
    for (int z = ranges.wMinZ; z <= ranges.wMaxZ; ++z)
        for (int x = ranges.wMinX; x <= ranges.wMaxX; ++x)
            for (const WaterVertex& v : s.world.Tile(x, z).vertices) {
                xs.push_back(v.position.x);
                ys.push_back(v.position.y);
                zs.push_back(v.position.z);
            }
    const glm::mat4 m = s.proj * s.view;
    std::vector<float> px(xs.size()), py(xs.size()), pz(xs.size());
    for (auto _ : bench) {
        ProjectPoints(m, xs.data(), ys.data(), zs.data(), xs.size(), px.data(), py.data(), pz.data());
        benchmark::DoNotOptimize(px.data());
        benchmark::DoNotOptimize(py.data());
        benchmark::DoNotOptimize(pz.data());
        benchmark::ClobberMemory();
    }
    bench.counters["points"] = static_cast<double>(xs.size());
}
BENCHMARK(BM_ClassifyBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orvalis::viewer

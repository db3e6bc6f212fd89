// The per-frame logic at the widest culling region (draw depth 100, diagonal heading) beside the
// bare cost of projecting the same number of points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include <glm/vec4.hpp>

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
    WorldData world;
    ViewerState state;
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
        state.WaterLevel = 8.0f;
        state.WaterRoughness = 1.0f;
        CreateGeometry(world, state.WaterLevel, screen, debug);
        GenerateWaterData(state, screen, debug);
        world.WaterPeriod = 910;
        state.CamTarget = {200, 20, 200};
        state.CamAng = 45;
        ReplaceCamera(state, maths);
        view = UpdateCamera(state, world);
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
    for (auto _ : bench) {
        const CullingCone cone = ComputeCullingCone(s.state.CamPos, s.state.CamAng, kDrawDepth, s.maths);
        const CullingRanges ranges = ComputeCullingRanges(cone);
        const ScreenClassifier classifier(s.proj, s.view, glm::mat4(1.0f), kViewport);
        FrameCounts counts;
        ForEachVisibleTerrainCell(classifier, s.world, ranges, [&](const TerrainCell&) { ++counts.cellsDrawn; });
        tick += 16;
        ForEachVisibleWaterTile(classifier, s.world, ranges, [&](WaterTile& tile) {
            ++counts.waterDrawn;
            AnimateWaterTile(tile, s.state.WaterFrames, phase, s.world.WaterPeriod, tick);
        });
        FrameStatistics stats = MakeFrameStatistics(60.0f, counts, ranges, 0.0f);
        benchmark::DoNotOptimize(stats);
        drawn = counts.cellsDrawn + counts.waterDrawn;
        candidates = ranges.CandidateCount();
    }
    bench.counters["candidates"] = candidates;
    bench.counters["drawn"] = drawn;
}
BENCHMARK(BM_FrameLogic)->Unit(benchmark::kMicrosecond);

// One matrix multiply per corner of every candidate cell and tile.
void BM_ClassifyBaseline(benchmark::State& bench) {
    FrameScene& s = Scene();
    const CullingRanges ranges =
        ComputeCullingRanges(ComputeCullingCone(s.state.CamPos, s.state.CamAng, kDrawDepth, s.maths));
    std::vector<glm::vec4> points;
    for (int x = ranges.minX; x <= ranges.maxX; ++x)
        for (int z = ranges.minZ; z <= ranges.maxZ; ++z)
            for (const TerrainVertex& v : s.world.Cell(x, z).vertices) points.emplace_back(v.x, v.y, v.z, 1.0f);
    for (int x = ranges.wMinX; x <= ranges.wMaxX; ++x)
        for (int z = ranges.wMinZ; z <= ranges.wMaxZ; ++z)
            for (const WaterVertex& v : s.world.Tile(x, z).vertices)
                points.emplace_back(v.position.x, v.position.y, v.position.z, 1.0f);
    const glm::mat4 combined = s.proj * s.view;
    for (auto _ : bench) {
        glm::vec4 sum(0.0f);
        for (const glm::vec4& p : points) sum += combined * p;
        benchmark::DoNotOptimize(sum);
    }
    bench.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_ClassifyBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orvalis::viewer

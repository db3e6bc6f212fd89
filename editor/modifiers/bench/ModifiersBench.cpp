// Each modifier beside the baseline that bounds its essential work: plain passes over the heights,
// the shared generator's draws, and the distinct dome values with one write per covered cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "editor/document/LandscapeDocument.h"
#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/modifiers/DrainageNetwork.h"
#include "editor/modifiers/Erosion.h"
#include "editor/modifiers/ErosionStages.h"
#include "editor/modifiers/ModifierOperations.h"
#include "editor/modifiers/SphericalDiscs.h"
#include "shared/Numeric.h"

namespace orvalis::editor {
namespace {

constexpr uint64_t kSeed = 2026;

struct Bench {
    LandscapeDocument doc;
    NullEditorHost host;
    Bench() {
        doc.setRandomSource(std::make_unique<EditorRandom>(kSeed));
        WriteHeights(doc, [&](int x, int y) { return static_cast<float>((x * 7 + y * 13 + x * y) % 401) * 0.5f; });
        WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 50.0f; });
    }
    void reseed() { doc.setRandomSource(std::make_unique<EditorRandom>(kSeed)); }
};

// The floor of the field and shaping modifiers, each a pass over the grid: a constant added to
// every height, in double as the modifiers compute.
void BM_PlainPass(benchmark::State& state) {
    Bench b;
    auto changes = b.doc.beginChanges();
    const GridCells cells = changes.heights();
    for (auto _ : state) {
        for (auto& c : cells) c.height = static_cast<float>(double(c.height) + 0.25);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainPass);

template <class Run> void RunEach(benchmark::State& state, Run run) {
    Bench b;
    for (auto _ : state) {
        run(b);
        benchmark::ClobberMemory();
    }
}

void BM_SetHeight(benchmark::State& s) {
    RunEach(s, [](Bench& b) { SetHeight(b.doc, 42.0, b.host); });
}
void BM_SetBaseLevel(benchmark::State& s) {
    RunEach(s, [](Bench& b) { SetBaseLevel(b.doc, 100.0, b.host); });
}
void BM_RaiseWaterEdges(benchmark::State& s) {
    RunEach(s, [](Bench& b) { RaiseWaterEdges(b.doc, 0.25f, b.host); });
}
void BM_CreateCaldera(benchmark::State& s) {
    RunEach(s, [](Bench& b) { CreateCaldera(b.doc, 150.0f, b.host); });
}
void BM_SineWave(benchmark::State& s) {
    RunEach(s, [](Bench& b) { SineWave(b.doc, 1.5f, 0.3f, b.host); });
}
void BM_FIRSmooth(benchmark::State& s) {
    RunEach(s, [](Bench& b) { FIRSmooth(b.doc, 0.5f, b.host); });
}
BENCHMARK(BM_SetHeight);
BENCHMARK(BM_SetBaseLevel);
BENCHMARK(BM_RaiseWaterEdges);
BENCHMARK(BM_CreateCaldera);
BENCHMARK(BM_SineWave);
BENCHMARK(BM_FIRSmooth);

void BM_SharpLinear1000(benchmark::State& s) {
    RunEach(s, [](Bench& b) { SharpLinear(b.doc, 1000, 2.0, b.host); });
}
void BM_SmoothLinear1000(benchmark::State& s) {
    RunEach(s, [](Bench& b) { SmoothLinear(b.doc, 1000, 2.0, 50, b.host); });
}
void BM_SharpSpherical1000(benchmark::State& s) {
    RunEach(s, [](Bench& b) { SharpSpherical(b.doc, 1000, 10.0, 250, b.host); });
}
BENCHMARK(BM_SharpLinear1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothLinear1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharpSpherical1000)->Unit(benchmark::kMillisecond);

// The floor of BM_RandomNoise (250,000 draws) and BM_IslandGeneration1000 (2,000,002): the shared
// generator's draws alone, as many as the argument says.
void BM_Draws(benchmark::State& state) {
    EditorRandom random(kSeed);
    const int64_t count = state.range(0);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int64_t i = 0; i < count; ++i) sum += random.draw();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Draws)->Arg(250000)->Arg(2000002)->Unit(benchmark::kMillisecond);

void BM_RandomNoise(benchmark::State& s) {
    RunEach(s, [](Bench& b) { RandomNoise(b.doc, 0.25, b.host); });
}
void BM_IslandGeneration1000(benchmark::State& s) {
    RunEach(s, [](Bench& b) { IslandGeneration(b.doc, 1000, 500.0f, 0.05f, b.host); });
}
BENCHMARK(BM_RandomNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IslandGeneration1000)->Unit(benchmark::kMillisecond);

// The essential work of the 1000 domes of radius 250 that the seeded generator gives, drawn in the
// modifiers' order: each distinct dome value once (a dome is symmetric about its centre, so a row
// pair cy ± dy needs one value per distinct |dx|: a square root, a divide, a cosine), then one
// GetLarger and store per covered cell. Found here by testing every cell of the grid, untimed.
struct DomeRows {
    int dy;
    int rows[2];
    int rowCount;
    int from, to;          // covered columns, inclusive
    int nearest, farthest; // the distinct |dx| of the covered columns
};
struct DomeWork {
    Disc disc;
    std::vector<DomeRows> rows;
};

std::vector<DomeWork> DomesOfTheBenchmark(int64_t& values, int64_t& cells) {
    EditorRandom random(kSeed);
    std::vector<DomeWork> domes;
    values = cells = 0;
    for (int i = 0; i < 1000; ++i) {
        DomeWork dome{DrawDisc(random, 10.0, 250), {}};
        const int cx = dome.disc.cx, cy = dome.disc.cy;
        for (int dy = 0; dy < kGrid; ++dy) {
            DomeRows r{dy, {cy - dy, cy + dy}, 0, kGrid, -1, 0, 0};
            int rows[2], count = 0;
            for (const int y : {cy - dy, cy + dy})
                if (y >= 0 && y < kGrid && (count == 0 || y != rows[0])) rows[count++] = y;
            for (int x = 0; x < kGrid; ++x)
                if (count > 0 && DiscDistance(cx - x, dy) <= dome.disc.radius) {
                    r.from = std::min(r.from, x);
                    r.to = std::max(r.to, x);
                }
            if (r.from > r.to) continue;
            r.rowCount = count;
            std::copy(rows, rows + count, r.rows);
            r.nearest = cx < r.from ? r.from - cx : cx > r.to ? cx - r.to : 0;
            r.farthest = std::max(std::abs(cx - r.from), std::abs(r.to - cx));
            values += r.farthest - r.nearest + 1;
            cells += int64_t(r.to - r.from + 1) * count;
            dome.rows.push_back(r);
        }
        domes.push_back(std::move(dome));
    }
    return domes;
}

// The floor of BM_SmoothSpherical1000: each distinct dome value once, one GetLarger per covered cell.
void BM_CosBaseline(benchmark::State& state) {
    int64_t values = 0, cells = 0;
    const std::vector<DomeWork> domes = DomesOfTheBenchmark(values, cells);
    Bench b;
    std::vector<float> dome(kGrid + 1);
    auto changes = b.doc.beginChanges();
    LandscapeCell* const grid = changes.heights().data();
    for (auto _ : state) {
        for (const DomeWork& d : domes) {
            for (const DomeRows& r : d.rows) {
                for (int k = r.nearest; k <= r.farthest; ++k) dome[size_t(k)] = DomeValue(k, r.dy, d.disc);
                for (int n = 0; n < r.rowCount; ++n) {
                    LandscapeCell* row = grid + CellIndex(0, r.rows[n]);
                    for (int x = r.from; x <= r.to; ++x)
                        row[x].height = GetLarger(dome[size_t(std::abs(x - d.disc.cx))], row[x].height);
                }
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["values"] = double(values);
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_CosBaseline)->Unit(benchmark::kMillisecond);

void BM_SmoothSpherical1000(benchmark::State& s) {
    RunEach(s, [](Bench& b) {
        b.reseed();
        SmoothSpherical(b.doc, 1000, 10.0, 250, b.host);
    });
}
BENCHMARK(BM_SmoothSpherical1000)->Unit(benchmark::kMillisecond);

// The droplets and thermal iterations of Erode with its default settings, on the bundled demo
// world's heights as the build makes them (hmp/demo.lnd in the program folder), reset before each
// run; on every core, and on one thread beside it.
std::vector<float> DemoWorldHeights() {
    LandscapeDocument doc;
    NullEditorHost host;
    if (!OpenLandscape(doc, std::filesystem::path(ORVALIS_DIST_DIR) / "hmp" / "demo.lnd", host)) return {};
    std::vector<float> heights;
    for (const LandscapeCell& c : doc.Landscape()) heights.push_back(c.height);
    return heights;
}

void RunErode(benchmark::State& state, unsigned threads) {
    static const std::vector<float> demo = DemoWorldHeights();
    if (demo.empty()) return state.SkipWithError("the demo world is missing: build the orvalis_demo_world target");
    ErosionParameters p;
    p.hydraulic.droplets = static_cast<int32_t>(state.range(0));
    NullEditorHost host;
    std::vector<float> heights;
    for (auto _ : state) {
        heights = demo;
        ErodeHeights(heights, p, host, threads);
        benchmark::ClobberMemory();
    }
}

void BM_Erode(benchmark::State& state) { RunErode(state, 0); }
BENCHMARK(BM_Erode)->Arg(250000)->Unit(benchmark::kMillisecond);
// Registered under the same name with an explicit thread count of 1, so it reads
// BM_Erode/250000/threads:1; the erosion itself is told to use one thread.
const auto* const kErodeOneThread =
    benchmark::RegisterBenchmark("BM_Erode", [](benchmark::State& state) { RunErode(state, 1); }) -> Arg(250000)
        -> Threads(1) -> Unit(benchmark::kMillisecond);

// One river step on the demo world's heights, as the rivers preset runs it: depressions filled,
// flow routed, areas accumulated and the incision solved (the argument is the cell count).
void BM_RiversStep(benchmark::State& state) {
    static const std::vector<float> demo = DemoWorldHeights();
    if (demo.empty()) return state.SkipWithError("the demo world is missing: build the orvalis_demo_world target");
    ErosionParameters p = FindErosionPreset("rivers")->parameters;
    p.rivers.steps = 1;
    NullEditorHost host;
    std::vector<float> heights;
    for (auto _ : state) {
        state.PauseTiming();
        heights = demo;
        state.ResumeTiming();
        detail::ErosionProgress progress(host, 1.0);
        detail::RunRivers(heights, p.rivers, 20.0f, progress);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RiversStep)->Arg(kCells)->Unit(benchmark::kMillisecond);

// A whole preset (rivers, droplets, thermal as it sets them) on the demo world.
void BM_ErodePreset(benchmark::State& state, const char* name) {
    static const std::vector<float> demo = DemoWorldHeights();
    if (demo.empty()) return state.SkipWithError("the demo world is missing: build the orvalis_demo_world target");
    const ErosionParameters p = FindErosionPreset(name)->parameters;
    NullEditorHost host;
    std::vector<float> heights;
    for (auto _ : state) {
        heights = demo;
        ErodeHeights(heights, p, host, 0, 20.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_ErodePreset, rivers, "rivers")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvalis::editor

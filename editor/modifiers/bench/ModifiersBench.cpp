// Each modifier beside the baseline that bounds its essential work: plain passes over the heights,
// the shared generator's draws, and std::cos over as many cells as the domes cover.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "editor/document/LandscapeDocument.h"
#include "editor/modifiers/ModifierOperations.h"
#include "shared/Numeric.h"

namespace orvalis::editor {
namespace {

constexpr uint64_t kSeed = 2026;

struct Bench {
    LandscapeDocument doc;
    NullEditorHost host;
    Bench() {
        doc.setRandomSource(std::make_unique<EditorRandom>(kSeed));
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) doc.height(x, y) = static_cast<float>((x * 7 + y * 13 + x * y) % 401) * 0.5f;
        doc.Settings.WaterLevel = 50.0f;
    }
    void reseed() { doc.setRandomSource(std::make_unique<EditorRandom>(kSeed)); }
};

// Adds a constant to every height, in double as the modifiers compute.
void BM_PlainPass(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        for (auto& c : b.doc.Landscape) c.height = static_cast<float>(double(c.height) + 0.25);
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

void BM_SetHeight(benchmark::State& s) { RunEach(s, [](Bench& b) { SetHeight(b.doc, 42.0, b.host); }); }
void BM_SetBaseLevel(benchmark::State& s) { RunEach(s, [](Bench& b) { SetBaseLevel(b.doc, 100.0, b.host); }); }
void BM_RaiseWaterEdges(benchmark::State& s) { RunEach(s, [](Bench& b) { RaiseWaterEdges(b.doc, 0.25f, b.host); }); }
void BM_CreateCaldera(benchmark::State& s) { RunEach(s, [](Bench& b) { CreateCaldera(b.doc, 150.0f, b.host); }); }
void BM_SineWave(benchmark::State& s) { RunEach(s, [](Bench& b) { SineWave(b.doc, 1.5f, 0.3f, b.host); }); }
void BM_FIRSmooth(benchmark::State& s) { RunEach(s, [](Bench& b) { FIRSmooth(b.doc, 0.5f, b.host); }); }
BENCHMARK(BM_SetHeight);
BENCHMARK(BM_SetBaseLevel);
BENCHMARK(BM_RaiseWaterEdges);
BENCHMARK(BM_CreateCaldera);
BENCHMARK(BM_SineWave);
BENCHMARK(BM_FIRSmooth);

void BM_SharpLinear1000(benchmark::State& s) { RunEach(s, [](Bench& b) { SharpLinear(b.doc, 1000, 2.0, b.host); }); }
void BM_SmoothLinear1000(benchmark::State& s) {
    RunEach(s, [](Bench& b) { SmoothLinear(b.doc, 1000, 2.0, 50, b.host); });
}
void BM_SharpSpherical1000(benchmark::State& s) {
    RunEach(s, [](Bench& b) { SharpSpherical(b.doc, 1000, 10.0, 250, b.host); });
}
BENCHMARK(BM_SharpLinear1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothLinear1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharpSpherical1000)->Unit(benchmark::kMillisecond);

// The shared generator's draws, as many as the argument says.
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

void BM_RandomNoise(benchmark::State& s) { RunEach(s, [](Bench& b) { RandomNoise(b.doc, 0.25, b.host); }); }
void BM_IslandGeneration1000(benchmark::State& s) {
    RunEach(s, [](Bench& b) { IslandGeneration(b.doc, 1000, 500.0f, 0.05f, b.host); });
}
BENCHMARK(BM_RandomNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IslandGeneration1000)->Unit(benchmark::kMillisecond);

// Grid cells covered by the 1000 discs of radius 250 that the seeded generator gives, drawn in the
// modifiers' order.
int64_t CellsUnderDiscs() {
    EditorRandom random(kSeed);
    int64_t cells = 0;
    for (int i = 0; i < 1000; ++i) {
        const int cx = RoundToInt32(double(random.draw()) * 500.0);
        const int cy = RoundToInt32(double(random.draw()) * 500.0);
        random.reseedWith(random.draw());
        const double r = double(random.draw()) * 62.5 + 187.5;
        random.draw();
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) cells += std::hypot(double(cx - x), double(cy - y)) <= r ? 1 : 0;
    }
    return cells;
}

void BM_CosBaseline(benchmark::State& state) {
    const int64_t count = CellsUnderDiscs();
    const double step = std::numbers::pi / 2.0 / 4096.0;
    for (auto _ : state) {
        double sum = 0.0;
        for (int64_t i = 0; i < count; ++i) sum += std::cos(double(i & 4095) * step);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["cells"] = double(count);
}
BENCHMARK(BM_CosBaseline)->Unit(benchmark::kMillisecond);

void BM_SmoothSpherical1000(benchmark::State& s) {
    RunEach(s, [](Bench& b) {
        b.reseed();
        SmoothSpherical(b.doc, 1000, 10.0, 250, b.host);
    });
}
BENCHMARK(BM_SmoothSpherical1000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvalis::editor

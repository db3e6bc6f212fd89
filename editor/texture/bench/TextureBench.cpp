// The texture command against its two floors, the generation alone and the writing of its output
// (the command overlaps them, so it costs little more than the larger), and the colour synthesis
// alone on one thread and on every processor this process may use.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "editor/document/ColumnBlocks.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/texture/TextureGenerator.h"
#include "editor/texture/TileFiles.h"
#include "editor/texture/TileWriter.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::editor {
namespace {

namespace fs = std::filesystem;

// A temporary program folder with its tex folder.
class TempProgramFolder {
  public:
    // The command needs tex to exist: without it TileFolder returns an empty path and saving
    // fails.
    TempProgramFolder() { fs::create_directory(folder_.path() / "tex"); }
    const fs::path& path() const { return folder_.path(); }

  private:
    orvalis::testing::TempFolder folder_;
};

void ShapeHills(LandscapeDocument& doc) {
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            WriteHeight(doc, x, y,
                        float(127.5 + 127.5 * std::sin(x / 37.0) * std::cos(y / 23.0) + (x * 31 + y * 17) % 9));
}

// Resident memory figures of this process in KiB ("VmRSS", "VmHWM").
double StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key + ":") {
            double kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// On Linux, writing 5 here resets the peak resident size to the current one, so VmHWM leaves out
// peaks from earlier benchmarks.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_RenderTextureMap(benchmark::State& state) {
    TempProgramFolder program;
    LandscapeDocument doc;
    ShapeHills(doc);
    // Taken after the document is filled but before the generator exists, so the generator's
    // buffers count towards the peak and the landscape does not.
    const double idleKiB = StatusKiB("VmRSS");
    ResetPeakResident();
    TextureGenerator generator;
    NullEditorHost host;
    for (auto _ : state) {
        if (generator.RenderTextureMap(doc, "hills", program.path(), host) != TextureOutcome::Generated)
            state.SkipWithError("the command failed");
    }
    state.counters["peak_above_idle_MiB"] = (StatusKiB("VmHWM") - idleKiB) / 1024.0;
    state.counters["limit_MiB"] = 1.3 * 112.0;
}
// Wall-clock time is used because work done on other threads would not show in the main thread's
// CPU time.
BENCHMARK(BM_RenderTextureMap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The floor of BM_RenderTextureMap's last stage: the 256 tiles of a coloured texture written as
// the command writes them, with as many threads, the folder prepared first. Preparing deletes the
// tiles of the round before, so each tile goes to a free name, as in the command.
void BM_WriteTilesBaseline(benchmark::State& state) {
    TempProgramFolder program;
    const fs::path folder = program.path() / "tex" / "hills";
    auto texels = std::make_unique<TexelImage>();
    for (int j = 0; j < kTextureSide; ++j)
        for (int i = 0; i < kTextureSide; ++i)
            texels->at(i, j) = Texel{.blue = uint8_t(i), .green = uint8_t(j), .red = uint8_t(i + j)};
    const unsigned threads = TileWritingThreads(ResolveThreadCount(0));
    for (auto _ : state) {
        TileWriter writer(*texels, folder, threads);
        writer.ColumnDone(kTextureSide - 1); // every column is final
        if (!writer.WaitForTile(kTilesPerSide - 1, kTilesPerSide - 1))
            state.SkipWithError("a tile could not be written");
    }
    state.counters["threads"] = double(threads);
}
BENCHMARK(BM_WriteTilesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The floor of BM_RenderTextureMap's generation: the detail heights, the palettes (plain, as the
// command's are) and the colour synthesis, with the thread count the command uses.
void BM_GenerateTextureStage(benchmark::State& state) {
    LandscapeDocument doc;
    ShapeHills(doc);
    TextureGenerator generator;
    NullEditorHost host;
    for (auto _ : state) {
        generator.GenerateHeightMap(doc, host);
        PaletteSet palettes;
        for (int k = 0; k < kPaletteSlots; ++k) palettes.push_back(*PaletteSurface::ForSlot(k, ""));
        generator.GenerateTextureMap(palettes, host);
    }
    state.counters["threads"] = double(ResolveThreadCount(0));
}
BENCHMARK(BM_GenerateTextureStage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_GenerateTextureMap(benchmark::State& state) {
    LandscapeDocument doc;
    ShapeHills(doc);
    TextureGenerator generator;
    NullEditorHost host;
    generator.GenerateHeightMap(doc, host);
    PaletteSet palettes;
    for (int k = 0; k < kPaletteSlots; ++k) palettes.push_back(*PaletteSurface::ForSlot(k, ""));
    generator.setThreadCount(unsigned(state.range(0)));
    for (auto _ : state) generator.GenerateTextureMap(palettes, host);
    state.counters["threads"] = double(state.range(0));
}
BENCHMARK(BM_GenerateTextureMap)
    ->Arg(1)
    ->Arg(int64_t(ResolveThreadCount(0))) // the processors the program would use here
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace orvalis::editor

// Loading and building the world: the package loader beside reading the same three members with
// libzip alone, and the geometry and water builders for the record.
#include <benchmark/benchmark.h>

#include <zip.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shared/testing/TempFolder.h"
#include "shared/testing/ZipReader.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/TerrainGeometry.h"
#include "viewer/world/WaterData.h"

namespace orvalis::viewer {
namespace {

// A temporary program folder holding one full package, removed at exit.
struct BenchPackage {
    // Must stay ahead of folder, whose initialiser calls temporary.path().
    orvalis::testing::TempFolder temporary;
    const std::filesystem::path& folder = temporary.path();
    std::filesystem::path package;

    BenchPackage() {
        package = temporary.path() / "hills.lnd";
        LandscapePackage contents;
        contents.cells.resize(kCellCount);
        // The heights form a smooth wave within 0..255, with 127.5 at (0, 0); the normal's x and z
        // stay within ±0.3 beside a constant y of 0.9.
        for (int y = 0; y < kGridSize; ++y)
            for (int x = 0; x < kGridSize; ++x)
                contents.cells[size_t(x + kGridSize * y)] = EncodeCell(
                    static_cast<float>(127.5 + 127.5 * std::sin(x * 0.05) * std::cos(y * 0.04)),
                    static_cast<float>(std::sin(x * 0.3) * 0.3), 0.9f, static_cast<float>(std::cos(y * 0.2) * 0.3));
        contents.settings = {10, 20, 30, 1, 2, 3, 128, 12.0f, 5.0f, {"sky1.bmp", "sky2.bmp", "sky3.bmp", "sky4.bmp"}};
        // The multipliers scatter the objects over the map: x climbs to 343 at i = 49 without
        // wrapping, while z first wraps at i = 39, where 507 becomes 7.
        for (int i = 0; i < 50; ++i)
            contents.objects.push_back(
                {float(i * 7 % 500), 40.0f, float(i * 13 % 500), 1.0f, "tree" + std::to_string(i) + ".x"});
        if (!WritePackageFile(package, contents).ok()) std::abort();
    }
};

const BenchPackage& Package() {
    // Built on the first call and shared by the later ones. The benchmarks fetch it before their
    // timing loop, so writing the package is not measured.
    static BenchPackage package;
    return package;
}

void BM_LoadHeightMapDataEx(benchmark::State& bench) {
    const BenchPackage& p = Package();
    clsDebug debug(p.folder);
    SilentLoadingScreen screen;
    for (auto _ : bench) {
        // The world is created and destroyed within the iteration, so allocating and releasing its
        // memory counts towards the time.
        const auto world = LoadHeightMapDataEx(p.package, screen, debug);
        if (!world)
            bench.SkipWithError("load failed");
        else
            benchmark::DoNotOptimize(world->HeightMap.data());
    }
}
BENCHMARK(BM_LoadHeightMapDataEx)->Unit(benchmark::kMillisecond);

// The floor of BM_LoadHeightMapDataEx: opening the archive and inflating its three members.
void BM_InflateBaseline(benchmark::State& bench) {
    const BenchPackage& p = Package();
    for (auto _ : bench) {
        const orvalis::testing::ZipReading archive(p.package);
        // The member names begin with the file name that BenchPackage gives the package, so the
        // two must change together.
        std::string cells = archive.member("hills.lnd");
        std::string settings = archive.member("hills.lnd_CONFIG_");
        std::string objects = archive.member("hills.lnd_XLIST_");
        benchmark::DoNotOptimize(cells.data());
        benchmark::DoNotOptimize(settings.data());
        benchmark::DoNotOptimize(objects.data());
    }
}
BENCHMARK(BM_InflateBaseline)->Unit(benchmark::kMillisecond);

void BM_CreateGeometry(benchmark::State& bench) {
    const BenchPackage& p = Package();
    clsDebug debug(p.folder);
    SilentLoadingScreen screen;
    // Loaded once, outside the timed loop, so only the geometry build is measured.
    auto loaded = LoadHeightMapDataEx(p.package, screen, debug);
    if (!loaded) {
        bench.SkipWithError("load failed");
        return;
    }
    LoadedWorld& world = *loaded;
    for (auto _ : bench) {
        // Uses the default of one thread. The same world is passed each time, so iterations after
        // the first start with the previous results in place.
        CreateGeometry(world, world.WaterLevel, screen, debug);
        benchmark::DoNotOptimize(world.TerrainCells.data());
    }
}
BENCHMARK(BM_CreateGeometry)->Unit(benchmark::kMillisecond);

void BM_GenerateWaterData(benchmark::State& bench) {
    const BenchPackage& p = Package();
    clsDebug debug(p.folder);
    SilentLoadingScreen screen;
    // Lives outside the loop: the first iteration has to size WaterFrames, and later ones
    // overwrite the existing records.
    LoadedWorld world;
    // These two values shape the whole surface; the heights stay between -2.6 and 7.4, the level
    // plus or minus the roughness.
    world.WaterLevel = 2.4f;
    world.Settings.WaterRoughness = 5.0f;
    for (auto _ : bench) {
        GenerateWaterData(world, screen, debug);
        benchmark::DoNotOptimize(world.WaterFrames.data());
    }
}
BENCHMARK(BM_GenerateWaterData)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvalis::viewer

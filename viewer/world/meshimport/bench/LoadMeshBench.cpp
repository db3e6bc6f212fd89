// The meshes of one load parsed in isolation (one helper process for them all, named to it ahead)
// against parsing the same files in this process: one mesh, and eight different ones (the bundled tree, fir and rock
// and five of the shared fixtures, from a 36-vertex cube to 20,000 vertices).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "viewer/world/meshimport/MeshData.h"
#include "viewer/world/meshimport/MeshParserPath.h"
#include "viewer/world/meshimport/MeshParserSession.h"
#include "viewer/world/meshimport/MeshParserStandby.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> MeshFiles(int count) {
    const fs::path fixtures = fs::path(ORVALIS_FIXTURES_DIR) / "x";
    const fs::path bundled = fs::path(ORVALIS_DIST_DIR) / "obj";
    const std::vector<fs::path> all = {fixtures / "fromtruespace_bin32.x",
                                       bundled / "tree.x",
                                       bundled / "fir.x",
                                       bundled / "rock.x",
                                       fixtures / "test_cube_text.x",
                                       fixtures / "test_cube_binary.x",
                                       fixtures / "test.x",
                                       fixtures / "kwxport_test_cubewithvcolors.x"};
    return {all.begin(), all.begin() + count};
}

// Each iteration is one load: its files parsed in turn by `parse`, made fresh by `makeParser`, after
// `beforeLoad`. Only the load is timed (by hand: pausing the benchmark's timers costs more than a
// small mesh).
template <class MakeParser, class BeforeLoad>
void RunLoads(benchmark::State& state, MakeParser makeParser, BeforeLoad beforeLoad) {
    const auto files = MeshFiles(static_cast<int>(state.range(0)));
    for (const auto& file : files) {
        if (!fs::exists(file)) {
            state.SkipWithError(("mesh not found: " + file.string() +
                                 " (the shared fixtures lie beside the checkout, the bundled meshes in the build)")
                                    .c_str());
            return;
        }
    }
    size_t vertices = 0;
    for (auto _ : state) {
        beforeLoad();
        const auto started = std::chrono::steady_clock::now();
        auto parse = makeParser();
        vertices = 0;
        for (const auto& file : files) {
            auto mesh = parse(file);
            if (!mesh) {
                state.SkipWithError(mesh.error().description.c_str());
                return;
            }
            vertices += mesh->vertices.size();
            benchmark::DoNotOptimize(mesh->vertices.data());
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    state.counters["meshes"] = static_cast<double>(files.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}

// A load finds its helper started and warmed ahead, as the loading sequence starts it before its
// opening lines and their 500 ms wait (100 ms are given here); loads back to back would instead
// measure how fast helpers start.
void GiveTheHelperItsHeadStart() {
    const fs::path executable = ORVALIS_MESHPARSE_PATH;
    orvalis::viewer::PrepareNextMeshParser(executable);
    orvalis::viewer::WaitForWaitingMeshParser(executable, std::chrono::seconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // its warm-up
}

void BM_LoadMeshesIsolated(benchmark::State& state) {
    orvalis::viewer::SetMeshParserPath(ORVALIS_MESHPARSE_PATH);
    const auto files = MeshFiles(static_cast<int>(state.range(0)));
    RunLoads(
        state,
        [&files] {
            // As a load does: its files named ahead, then asked for one by one.
            auto session = std::make_shared<orvalis::viewer::MeshParserSession>();
            session->Expect(files);
            return [session](const fs::path& file) { return session->Parse(file); };
        },
        GiveTheHelperItsHeadStart);
}
BENCHMARK(BM_LoadMeshesIsolated)->Arg(1)->Arg(8)->Iterations(30)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor of BM_LoadMeshesIsolated: the same files parsed by the importer in this process.
void BM_LoadMeshesInProcess(benchmark::State& state) {
    RunLoads(
        state, [] { return [](const fs::path& file) { return orvalis::viewer::LoadMeshInProcess(file); }; }, [] {});
}
BENCHMARK(BM_LoadMeshesInProcess)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

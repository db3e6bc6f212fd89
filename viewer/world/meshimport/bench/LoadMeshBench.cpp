// The isolated load (a parser child per file) against parsing the same file in this process.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "viewer/world/meshimport/MeshData.h"
#include "viewer/world/meshimport/MeshParserPath.h"

namespace {

const std::filesystem::path kMesh = std::filesystem::path(ORVALIS_FIXTURES_DIR) / "x" / "fromtruespace_bin32.x";

template <class Load> void RunLoads(benchmark::State& state, Load load) {
    if (!std::filesystem::exists(kMesh)) {
        state.SkipWithError("mesh fixture not found (the shared fixtures folder lies beside the checkout)");
        return;
    }
    for (auto _ : state) {
        auto mesh = load(kMesh);
        if (!mesh) {
            state.SkipWithError(mesh.error().description.c_str());
            return;
        }
        benchmark::DoNotOptimize(mesh->vertices.data());
    }
}

void BM_LoadMeshIsolated(benchmark::State& state) {
    orvalis::viewer::SetMeshParserPath(ORVALIS_MESHPARSE_PATH);
    RunLoads(state, [](const auto& file) { return orvalis::viewer::LoadMeshIsolated(file); });
}
BENCHMARK(BM_LoadMeshIsolated)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of BM_LoadMeshIsolated: the same files parsed by the importer in this process.
void BM_LoadMeshInProcess(benchmark::State& state) {
    RunLoads(state, [](const auto& file) { return orvalis::viewer::LoadMeshInProcess(file); });
}
BENCHMARK(BM_LoadMeshInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

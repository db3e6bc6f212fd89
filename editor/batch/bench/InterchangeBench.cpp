// Heights in from a real survey and the landscape out as binary glTF, each beside the bare work
// of the same operation.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageWriter>

#include <gdal.h>

#include <cmath>
#include <memory>

#include "editor/batch/GdalAccess.h"
#include "editor/batch/HeightmapInterchange.h"
#include "editor/batch/LandscapeMesh.h"
#include "editor/batch/LandscapeTexture.h"
#include "editor/batch/MeshExport.h"
#include "editor/document/tests/DocumentEdits.h"
#include "editor/texture/TileFiles.h"
#include "shared/AtomicFile.h"
#include "shared/testing/TempFolder.h"

namespace {

using namespace orvalis;
using namespace orvalis::editor;

const std::filesystem::path kSurvey = std::filesystem::path(ORVALIS_FIXTURES_DIR) / "dem" / "dem.tif";

void BM_ImportHeights(benchmark::State& state, std::filesystem::path file) {
    if (!std::filesystem::is_regular_file(file)) return state.SkipWithError("the survey fixture is absent");
    LandscapeDocument doc;
    NullEditorHost host;
    for (auto _ : state) {
        auto imported = ImportHeights(doc, file, {}, host);
        if (!imported) return state.SkipWithError(imported.error().description.c_str());
        benchmark::DoNotOptimize(doc.Landscape().data());
    }
}
BENCHMARK_CAPTURE(BM_ImportHeights, dem, kSurvey)->Unit(benchmark::kMillisecond);

// Baseline of BM_ImportHeights: GDAL opening the same file and reading it onto 500 × 500 cells
// with its area-averaging resampler, nothing else (no nodata fill, no range, no document).
void BM_GdalReadBaseline(benchmark::State& state) {
    if (!std::filesystem::is_regular_file(kSurvey)) return state.SkipWithError("the survey fixture is absent");
    SetUpGdal();
    std::vector<float> cells(kCells);
    for (auto _ : state) {
        GDALDatasetH dataset = GDALOpen(kSurvey.c_str(), GA_ReadOnly);
        GDALRasterIOExtraArg extra;
        INIT_RASTERIO_EXTRA_ARG(extra);
        extra.eResampleAlg = GRIORA_Average;
        const int width = GDALGetRasterXSize(dataset), height = GDALGetRasterYSize(dataset);
        if (GDALRasterIOEx(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, width, height, cells.data(), kGrid, kGrid,
                           GDT_Float32, 0, 0, &extra) != CE_None)
            state.SkipWithError("GDAL could not read the survey");
        GDALClose(dataset);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_GdalReadBaseline)->Unit(benchmark::kMillisecond);

// A landscape with its 256 texture tiles in a program folder of its own.
struct ExportWorld {
    orvalis::testing::TempFolder folder;
    LandscapeDocument doc;

    ExportWorld() {
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x)
                WriteHeight(doc, x, y, static_cast<float>(127.5 + 127.5 * std::sin(x * 0.02) * std::cos(y * 0.03)));
        doc.NormaliseHeights();
        WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 30.0f; });
        const auto tiles = folder.path() / "tex" / "bench";
        std::filesystem::create_directories(tiles);
        auto texels = std::make_unique<TexelImage>();
        for (int j = 0; j < kBufferSide; ++j)
            for (int i = 0; i < kBufferSide; ++i) {
                const int c = i % kTileSide, s = j % kTileSide;
                texels->at(i, j) = {.blue = uint8_t(c ^ s),
                                    .green = uint8_t(i / kTileSide * 16 + c / 16),
                                    .red = uint8_t(j / kTileSide * 16)};
            }
        for (int x = 0; x < kTilesPerSide; ++x)
            for (int y = 0; y < kTilesPerSide; ++y) (void)SaveTextureTile(*texels, x, y, tiles / TileFileName(x, y));
    }
};

void BM_ExportMesh(benchmark::State& state) {
    ExportWorld world;
    NullEditorHost host;
    const auto file = world.folder.path() / "bench.glb";
    for (auto _ : state) {
        auto exported = ExportMesh(world.doc, file, {world.folder.path(), "bench"}, host);
        if (!exported) return state.SkipWithError(exported.error().description.c_str());
    }
}
BENCHMARK(BM_ExportMesh)->Unit(benchmark::kMillisecond);

// Baseline of BM_ExportMesh: encoding the same texture picture and writing the same vertex and
// index bytes to a file the way every export writes one (the atomic writer: a temporary file,
// synced and renamed over the target), nothing else (no tiles read, no normals, no glTF description).
void BM_ExportMeshBaseline(benchmark::State& state) {
    ExportWorld world;
    auto texture = MakeLandscapeTexture(world.folder.path(), "bench", NormalisedHeights(world.doc), 30.0f);
    if (!texture) return state.SkipWithError(texture.error().description.c_str());
    const MeshArrays terrain = TerrainMesh(NormalisedHeights(world.doc), texture->texelsPerStep);
    const auto file = world.folder.path() / "baseline.bin";
    for (auto _ : state) {
        auto picture = EncodeLandscapeTexture(*texture);
        auto bytesOf = [](const auto& values) {
            return std::string_view(reinterpret_cast<const char*>(values.data()),
                                    values.size() * sizeof(values.front()));
        };
        const std::string_view pieces[] = {std::string_view(picture->bytes.data(), picture->bytes.size()),
                                           bytesOf(terrain.positions), bytesOf(terrain.normals), bytesOf(terrain.uvs),
                                           bytesOf(terrain.indices)};
        if (!WriteFileAtomically(file, pieces)) return state.SkipWithError("the baseline could not write its file");
    }
}
BENCHMARK(BM_ExportMeshBaseline)->Unit(benchmark::kMillisecond);

} // namespace

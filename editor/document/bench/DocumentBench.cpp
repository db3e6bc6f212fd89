// Save and open against plain libzip deflate/inflate of the same member bytes, and the normals
// pass against a plain pass over the heights.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zip.h>

#include <filesystem>
#include <random>
#include <string>

#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/DocumentEdits.h"
#include "shared/Package.h"
#include "shared/testing/TempFolder.h"
#include "shared/testing/ZipReader.h"

namespace orvalis::editor {
namespace {

// Rolling hills with some noise, a few objects: what the editor typically saves.
LandscapeDocument SampleDocument() {
    LandscapeDocument doc;
    // The fixed seed gives each benchmark the same heights, so a benchmark and its floor work on
    // the same data.
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> noise(0.0f, 2.0f);
    // The waves span 40 to 160 and the noise adds up to 2. The noise also keeps neighbouring
    // heights from repeating, which would make them deflate too easily.
    WriteHeights(
        doc, [&](int x, int y) { return 100.0f + 60.0f * std::sin(x * 0.03f) * std::cos(y * 0.021f) + noise(engine); });
    WriteSettings(doc, [&](WorldSettings& s) { s.WaterLevel = 12; });
    WriteSettings(doc, [&](WorldSettings& s) { s.SkyTextureNames = {"n.bmp", "e.bmp", "s.bmp", "w.bmp"}; });
    // Object numbers start at 1 in a new document, so i is also the number AddObject has just
    // given out. The last object lands at 450, 350, still on the grid.
    for (int i = 1; i <= 50; ++i) {
        doc.AddObject();
        WriteObject(doc, i, [&](ObjectEntry& o) { o.meshFile = "tree.x"; });
        WriteObject(doc, i, [&](ObjectEntry& o) { o.x = float(i * 9); });
        WriteObject(doc, i, [&](ObjectEntry& o) { o.y = float(i * 7); });
    }
    return doc;
}

using BenchFolder = orvalis::testing::TempFolder;

struct Members {
    std::string heightMap, settings, objectList;
};

// The height map member bears the package's own file name and the other two add a suffix to it:
// hills.lnd, hills.lnd_CONFIG_ and hills.lnd_XLIST_. Renaming a package file would therefore make
// these lookups miss.
Members ReadMembers(const std::filesystem::path& package) {
    const orvalis::testing::ZipReading archive(package);
    const std::string name = package.filename().string();
    return {archive.member(name), archive.member(name + "_CONFIG_"), archive.member(name + "_XLIST_")};
}

void BM_SaveLandscape(benchmark::State& state) {
    BenchFolder folder;
    LandscapeDocument doc = SampleDocument();
    NullEditorHost host;
    // The document isn't rebuilt between passes, so each later pass saves it as the previous save
    // left it, over the same file.
    for (auto _ : state) {
        if (!SaveLandscape(doc, folder / "hills.lnd", host)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveLandscape)->Unit(benchmark::kMillisecond);

// The floor of BM_SaveLandscape: deflating and writing the very same three member byte strings.
void BM_DeflateBaseline(benchmark::State& state) {
    BenchFolder folder;
    LandscapeDocument doc = SampleDocument();
    NullEditorHost host;
    // This save and the read after it stay outside the timed loop; they just supply the bytes to
    // deflate.
    SaveLandscape(doc, folder / "hills.lnd", host);
    const Members members = ReadMembers(folder / "hills.lnd");
    const auto target = folder / "baseline.lnd";
    for (auto _ : state) {
        int code = 0;
        // ZIP_TRUNCATE drops the archive of the previous pass, so each pass starts from an empty
        // one.
        zip_t* archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        for (auto [name, bytes] :
             {std::pair{"a", &members.heightMap}, {"b", &members.settings}, {"c", &members.objectList}}) {
            // The final 0 leaves ownership of the bytes with `members`, which has to outlive
            // zip_close because libzip reads the buffers there.
            zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
            const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kPackageDeflateLevel);
        }
        // libzip does the deflating and writing on close, so this call has to stay inside the
        // timed loop.
        if (zip_close(archive) < 0) state.SkipWithError("zip_close failed");
    }
}
BENCHMARK(BM_DeflateBaseline)->Unit(benchmark::kMillisecond);

void BM_OpenLandscape(benchmark::State& state) {
    BenchFolder folder;
    LandscapeDocument doc = SampleDocument();
    NullEditorHost host;
    SaveLandscape(doc, folder / "hills.lnd", host);
    // Each pass opens into a document that is already filled, so replacing the earlier contents is
    // part of the measured time.
    for (auto _ : state) {
        if (!OpenLandscape(doc, folder / "hills.lnd", host)) state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_OpenLandscape)->Unit(benchmark::kMillisecond);

// The floor of BM_OpenLandscape: reading the three members back into memory, nothing else.
void BM_InflateBaseline(benchmark::State& state) {
    BenchFolder folder;
    LandscapeDocument doc = SampleDocument();
    NullEditorHost host;
    SaveLandscape(doc, folder / "hills.lnd", host);
    for (auto _ : state) {
        // A new reader is built in each pass, so opening the archive is timed along with
        // inflating. DoNotOptimize keeps the result from being discarded as unused.
        const Members members = ReadMembers(folder / "hills.lnd");
        benchmark::DoNotOptimize(members.heightMap.data());
    }
}
BENCHMARK(BM_InflateBaseline)->Unit(benchmark::kMillisecond);

void BM_GenerateNormals(benchmark::State& state) {
    LandscapeDocument doc = SampleDocument();
    NullEditorHost host;
    // Building the sample document stays out of the measurement, and the same document serves all
    // passes.
    for (auto _ : state) {
        doc.GenerateNormals(host);
        benchmark::DoNotOptimize(doc.Landscape().data());
    }
}
BENCHMARK(BM_GenerateNormals)->Unit(benchmark::kMicrosecond);

// The floor of BM_GenerateNormals, and of any pass over the grid: one addition per height.
void BM_PlainPass(benchmark::State& state) {
    LandscapeDocument doc = SampleDocument();
    for (auto _ : state) {
        // The heights grow by 1 with each pass. The time includes opening and closing one change
        // scope, with no listener connected.
        WriteCells(doc, [&](LandscapeCell& cell) { cell.height += 1.0f; });
        benchmark::DoNotOptimize(doc.Landscape().data());
        // Makes the compiler treat the written heights as read by someone, so it can't drop the
        // additions or merge them across passes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orvalis::editor

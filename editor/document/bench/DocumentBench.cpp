// Save and open against plain libzip deflate/inflate of the same member bytes, and the normals
// pass against a plain pass over the heights.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zip.h>

#include <filesystem>
#include <random>
#include <string>

#include "editor/document/LandscapeFile.h"
#include "shared/Package.h"

namespace orvalis::editor {
namespace {

// Rolling hills with some noise, a few objects: what the editor typically saves.
LandscapeDocument SampleDocument() {
    LandscapeDocument doc;
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> noise(0.0f, 2.0f);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            doc.height(x, y) = 100.0f + 60.0f * std::sin(x * 0.03f) * std::cos(y * 0.021f) + noise(engine);
    doc.Settings.WaterLevel = 12;
    doc.Settings.SkyTextureNames = {"n.bmp", "e.bmp", "s.bmp", "w.bmp"};
    for (int i = 1; i <= 50; ++i) {
        doc.AddObject();
        doc.Objects[i].meshFile = "tree.x";
        doc.Objects[i].x = float(i * 9);
        doc.Objects[i].y = float(i * 7);
    }
    return doc;
}

class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

struct Members {
    std::string heightMap, settings, objectList;
};

Members ReadMembers(const std::filesystem::path& package) {
    Members members;
    int code = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &code);
    const std::string name = package.filename().string();
    for (auto [member, out] : {std::pair{name, &members.heightMap},
                               {name + "_CONFIG_", &members.settings},
                               {name + "_XLIST_", &members.objectList}}) {
        zip_stat_t stat;
        zip_stat(archive, member.c_str(), 0, &stat);
        out->resize(stat.size);
        zip_file_t* file = zip_fopen(archive, member.c_str(), 0);
        zip_fread(file, out->data(), stat.size);
        zip_fclose(file);
    }
    zip_discard(archive);
    return members;
}

void BM_SaveLandscape(benchmark::State& state) {
    BenchFolder folder;
    LandscapeDocument doc = SampleDocument();
    NullEditorHost host;
    for (auto _ : state) {
        if (!SaveLandscape(doc, folder / "hills.lnd", host)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveLandscape)->Unit(benchmark::kMillisecond);

// Deflating and writing the very same three member byte strings, nothing else.
void BM_DeflateBaseline(benchmark::State& state) {
    BenchFolder folder;
    LandscapeDocument doc = SampleDocument();
    NullEditorHost host;
    SaveLandscape(doc, folder / "hills.lnd", host);
    const Members members = ReadMembers(folder / "hills.lnd");
    const auto target = folder / "baseline.lnd";
    for (auto _ : state) {
        int code = 0;
        zip_t* archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        for (auto [name, bytes] :
             {std::pair{"a", &members.heightMap}, {"b", &members.settings}, {"c", &members.objectList}}) {
            zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
            const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                     kPackageDeflateLevel);
        }
        if (zip_close(archive) < 0) state.SkipWithError("zip_close failed");
    }
}
BENCHMARK(BM_DeflateBaseline)->Unit(benchmark::kMillisecond);

void BM_OpenLandscape(benchmark::State& state) {
    BenchFolder folder;
    LandscapeDocument doc = SampleDocument();
    NullEditorHost host;
    SaveLandscape(doc, folder / "hills.lnd", host);
    for (auto _ : state) {
        if (!OpenLandscape(doc, folder / "hills.lnd", host)) state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_OpenLandscape)->Unit(benchmark::kMillisecond);

// Reading the three members back into memory, nothing else.
void BM_InflateBaseline(benchmark::State& state) {
    BenchFolder folder;
    LandscapeDocument doc = SampleDocument();
    NullEditorHost host;
    SaveLandscape(doc, folder / "hills.lnd", host);
    for (auto _ : state) {
        const Members members = ReadMembers(folder / "hills.lnd");
        benchmark::DoNotOptimize(members.heightMap.data());
    }
}
BENCHMARK(BM_InflateBaseline)->Unit(benchmark::kMillisecond);

void BM_GenerateNormals(benchmark::State& state) {
    LandscapeDocument doc = SampleDocument();
    NullEditorHost host;
    for (auto _ : state) {
        doc.GenerateNormals(host);
        benchmark::DoNotOptimize(doc.Landscape.data());
    }
}
BENCHMARK(BM_GenerateNormals)->Unit(benchmark::kMicrosecond);

// One addition per height: the floor for any pass over the grid.
void BM_PlainPass(benchmark::State& state) {
    LandscapeDocument doc = SampleDocument();
    for (auto _ : state) {
        for (auto& cell : doc.Landscape)
            cell.height += 1.0f;
        benchmark::DoNotOptimize(doc.Landscape.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orvalis::editor

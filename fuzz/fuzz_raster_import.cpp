// Elevation raster import through GDAL (GeoTIFF, ASCII grid, PNG, Erdas IMG, USGS DEM, SRTM .hgt,
// raw .r16), with a fuzzed region and height range: 250,000 finite heights in 0..255, or an error
// on one line and the document untouched.
#include <cmath>

#include "editor/batch/HeightmapInterchange.h"
#include "fuzz/FuzzSupport.h"

namespace {
// The last input byte picks the file's name; the drivers GDAL tries follow from it and the bytes.
const char* const kNames[] = {"f.tif", "f.asc", "f.png", "f.img", "f.dem", "f.r16", "N00E000.hgt"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvalis;
    using namespace orvalis::editor;
    static LandscapeDocument doc;
    FuzzedDataProvider input(data, size);
    const auto path = fuzz::ScratchFolder() / kNames[input.ConsumeIntegral<uint8_t>() % kNameCount];
    HeightImportOptions options;
    const uint8_t choices = input.ConsumeIntegral<uint8_t>();
    if (choices & 1) options.low = input.ConsumeFloatingPoint<float>();
    if (choices & 2) options.high = input.ConsumeFloatingPoint<float>();
    if (choices & 4)
        options.region = RasterRegion{input.ConsumeIntegralInRange(0, 70000), input.ConsumeIntegralInRange(0, 70000),
                                      input.ConsumeIntegralInRange(0, 70000), input.ConsumeIntegralInRange(0, 70000)};
    fuzz::WriteFile(path, input.ConsumeRemainingBytesAsString());

    {
        auto changes = doc.beginChanges();
        for (auto& cell : changes.heights()) cell.height = -1.5f; // a marker a failed import keeps
    }
    NullEditorHost host;
    const auto imported = ImportHeights(doc, path, options, host);
    std::filesystem::remove(path);
    if (!imported) {
        fuzz::RequireOneLine(imported.error().description, "import error");
        for (int i = 0; i < kCells; i += 997) fuzz::Require(doc.Landscape()[i].height == -1.5f, "failed import keeps");
        return 0;
    }
    for (const auto& cell : doc.Landscape())
        fuzz::Require(std::isfinite(cell.height) && cell.height >= 0.0f && cell.height <= 255.0f,
                      "raster heights are finite and 0..255");
    return 0;
}

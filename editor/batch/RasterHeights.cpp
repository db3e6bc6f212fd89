/*
 * Brings an elevation raster onto the landscape grid. ResampleRaster opens a file and hands it to
 * ResampleDataset, which checks the claimed size, then the region, lets GDAL resample the first
 * band into the grid, marks invalid cells with kNoData and has FillMissing replace them. The
 * marking must come before the fill, since FillMissing recognises missing cells by that one value.
 * MetresToHeights is a separate step, so the caller picks the metre range that maps to 0 and 255.
 */
#include "editor/batch/RasterHeights.h"

#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/document/Landscape.h"
#include "shared/OneLineText.h"

namespace orvalis::editor {

namespace {
// Marks cells without a valid value between the resampling and the fill (a source value this
// low would be taken for one; no elevation comes near it).
constexpr float kNoData = -3.0e38f;

GDALDatasetH Handle(void* dataset) { return static_cast<GDALDatasetH>(dataset); }

Error Refused(const std::string& name, const std::string& why) {
    return MakeError(ErrorNumber::InvalidFileFormat, "Cannot import " + OneLineText(name) + ": " + why);
}

// Refuses sizes no real survey has and claims the file's bytes cannot back.
Result<void> CheckClaimedSize(const std::string& name, int width, int height, std::uintmax_t fileBytes) {
    if (width < 1 || height < 1 || width > kLargestRasterSide || height > kLargestRasterSide)
        return Refused(name, "it claims " + std::to_string(width) + " x " + std::to_string(height) +
                                 " cells; a side holds 1 to " + std::to_string(kLargestRasterSide));
    // Multiplied as doubles because 65536 x 65536 overflows an int. A file of 1000 bytes may claim
    // up to 1,032,000 cells, so 1000 x 1032 still passes.
    const double cells = double(width) * double(height);
    if (cells > double(fileBytes) * kCellsPerFileByte)
        return Refused(name, "it claims " + std::to_string(width) + " x " + std::to_string(height) +
                                 " cells, more than its " + std::to_string(fileBytes) + " bytes can hold");
    return {};
}

// Metres per degree of the raster's ellipsoid, or metres per linear unit of a projected one.
void CellSizeInMetres(GDALDatasetH dataset, RasterFacts& facts) {
    double transform[6];
    // Returning early, like a reference system that is neither geographic nor projected, leaves
    // both cell sizes at 0.
    if (GDALGetGeoTransform(dataset, transform) != CE_None) return;
    const char* wkt = GDALGetProjectionRef(dataset);
    if (!wkt || !*wkt) return;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(wkt);
    if (!srs) return;
    // The length of one pixel step, so a rotated raster also gets its true cell size.
    const double dx = std::hypot(transform[1], transform[4]);
    const double dy = std::hypot(transform[2], transform[5]);
    if (OSRIsGeographic(srs)) {
        facts.geographic = true;
        const double radius = OSRGetSemiMajor(srs, nullptr);
        // Latitude at the raster's centre: a top edge at 50 with -0.01 per row and 1000 rows gives
        // 45. On a radius of 6378137 m a degree is about 111319 m, so such cells, also 0.01 wide,
        // measure about 787 m by 1113 m.
        const double middleY = transform[3] + transform[5] * facts.height / 2.0 + transform[4] * facts.width / 2.0;
        const double perDegree = radius * std::numbers::pi / 180.0;
        facts.cellWidthMetres = dx * perDegree * std::cos(middleY * std::numbers::pi / 180.0);
        facts.cellHeightMetres = dy * perDegree;
    } else if (OSRIsProjected(srs)) {
        const double metresPerUnit = OSRGetLinearUnits(srs, nullptr);
        facts.cellWidthMetres = dx * metresPerUnit;
        facts.cellHeightMetres = dy * metresPerUnit;
    }
    OSRDestroySpatialReference(srs);
}

RasterFacts FactsOf(GDALDatasetH dataset) {
    RasterFacts facts;
    facts.width = GDALGetRasterXSize(dataset);
    facts.height = GDALGetRasterYSize(dataset);
    CellSizeInMetres(dataset, facts);
    return facts;
}

// Chosen by comparing the part read with the grid: 2000 x 800 is averaged, 300 x 200 is cubic,
// 2000 x 300 is bilinear. A side of exactly 500 counts as shrinking.
GDALRIOResampleAlg KernelFor(int width, int height) {
    if (width >= kGrid && height >= kGrid) return GRIORA_Average;
    if (width < kGrid && height < kGrid) return GRIORA_Cubic;
    return GRIORA_Bilinear;
}

struct ProgressTarget {
    EditorHost* host;
};

int CPL_STDCALL ReportProgress(double done, const char*, void* target) {
    EditorHost& host = *static_cast<ProgressTarget*>(target)->host;
    // The clamp bounds the width to 0 to 499; half done gives 249.5.
    host.setProgressWidth(static_cast<float>(std::clamp(done, 0.0, 1.0) * (kGrid - 1)));
    host.processEvents();
    // FALSE would make GDAL abandon the read.
    return TRUE;
}

// The raster's own no-data value counts only when the band declares one; NaN and infinities are
// invalid in either case.
bool IsValid(float value, bool hasNoData, double noData) {
    return std::isfinite(value) && value != kNoData && !(hasNoData && double(value) == noData);
}

// Cells without a valid value take those of their valid neighbours (GDAL's inverse-distance fill
// reaching across the whole grid); the valid range is taken before.
Result<void> FillMissing(ResampledMetres& out, const std::string& name) {
    size_t valid = 0;
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (float v : out.metres) {
        if (v == kNoData) continue;
        ++valid;
        lowest = std::min(lowest, double(v));
        highest = std::max(highest, double(v));
    }
    if (valid == 0) return Refused(name, "it holds no cell with a valid value");
    out.lowest = lowest;
    out.highest = highest;
    if (valid == out.metres.size()) return {};
    auto memory = MemoryRaster(kGrid, kGrid, out.metres.data());
    if (!memory) return memory.error();
    GDALRasterBandH band = GDALGetRasterBand(Handle(memory->get()), 1);
    // With no mask passed to the fill, the band's no-data value is what tells it which cells to
    // replace.
    GDALSetRasterNoDataValue(band, kNoData);
    const QuietGdalErrors quiet;
    // The search distance of 1000 cells exceeds the grid's diagonal of about 707. The filled cells
    // are then read back over the old ones.
    if (GDALFillNodata(band, nullptr, 2.0 * kGrid, 0, 0, nullptr, nullptr, nullptr) != CE_None ||
        GDALRasterIO(band, GF_Read, 0, 0, kGrid, kGrid, out.metres.data(), kGrid, kGrid, GDT_Float32, 0, 0) != CE_None)
        return Refused(name, LastGdalMessage("its missing cells could not be filled"));
    // What the fill could not reach (it reaches everything on a 500-cell grid) takes the lowest.
    for (float& v : out.metres)
        if (v == kNoData || !std::isfinite(v)) v = static_cast<float>(lowest);
    return {};
}
} // namespace

RasterRegion CentredSquare(int width, int height) {
    // An odd remainder is rounded down: 1201 x 800 gives side 800 at x 200, y 0.
    const int side = std::min(width, height);
    return {(width - side) / 2, (height - side) / 2, side, side};
}

Result<RasterFacts> InspectRaster(const std::filesystem::path& path) {
    auto dataset = OpenElevationRaster(path);
    if (!dataset) return dataset.error();
    return FactsOf(Handle(dataset->get()));
}

Result<ResampledMetres> ResampleRaster(const std::filesystem::path& path, const std::optional<RasterRegion>& region,
                                       EditorHost& host) {
    auto dataset = OpenElevationRaster(path);
    if (!dataset) return dataset.error();
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    // An unreadable file size is passed as 0, which CheckClaimedSize refuses for any raster, since
    // even one cell is more than 0 bytes can back.
    return ResampleDataset(dataset->get(), path.filename().string(), error ? 0 : bytes, region, host);
}

Result<ResampledMetres> ResampleDataset(void* source, const std::string& name, std::uintmax_t fileBytes,
                                        const std::optional<RasterRegion>& region, EditorHost& host) {
    GDALDatasetH dataset = Handle(source);
    ResampledMetres out;
    out.facts = FactsOf(dataset);
    if (auto size = CheckClaimedSize(name, out.facts.width, out.facts.height, fileBytes); !size) return size.error();
    const RasterRegion part = region.value_or(RasterRegion{0, 0, out.facts.width, out.facts.height});
    // The offsets are compared with the size minus the part, since adding offset and part could
    // overflow an int.
    if (part.width < 1 || part.height < 1 || part.x < 0 || part.y < 0 || part.x > out.facts.width - part.width ||
        part.y > out.facts.height - part.height)
        return Refused(name, "the region " + std::to_string(part.x) + "," + std::to_string(part.y) + "," +
                                 std::to_string(part.width) + "," + std::to_string(part.height) +
                                 " is not inside its " + std::to_string(out.facts.width) + " x " +
                                 std::to_string(out.facts.height) + " cells");

    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    int hasNoData = FALSE;
    const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
    out.metres.assign(kCells, 0.0f);
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.eResampleAlg = KernelFor(part.width, part.height);
    // Must live until the read below returns, as GDAL only gets its address.
    ProgressTarget target{&host};
    extra.pfnProgress = ReportProgress;
    extra.pProgressData = &target;
    {
        const QuietGdalErrors quiet;
        if (GDALRasterIOEx(band, GF_Read, part.x, part.y, part.width, part.height, out.metres.data(), kGrid, kGrid,
                           GDT_Float32, 0, 0, &extra) != CE_None)
            return Refused(name, LastGdalMessage("its cells could not be read"));
    }
    host.setProgressWidth(0);
    for (float& v : out.metres)
        if (!IsValid(v, hasNoData, noData)) v = kNoData;
    if (auto filled = FillMissing(out, name); !filled) return filled.error();
    return out;
}

std::vector<float> MetresToHeights(const std::vector<float>& metres, double low, double high) {
    std::vector<float> heights(metres.size());
    const double span = high - low;
    // With low 100 and high 300, 150 m becomes 63.75 and 350 m is clamped to 255.
    for (size_t i = 0; i < metres.size(); ++i)
        heights[i] = static_cast<float>(std::clamp((double(metres[i]) - low) / span * 255.0, 0.0, 255.0));
    return heights;
}

} // namespace orvalis::editor

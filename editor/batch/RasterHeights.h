#pragma once
// Elevation rasters of any size brought onto the 500 × 500 grid: resampled (area averaging when
// shrinking, bicubic when growing, bilinear when one side shrinks and the other grows), the first
// row at y = 0, cells without data filled from their valid neighbours, metres mapped to heights.
#include <filesystem>
#include <optional>
#include <vector>

#include "editor/batch/GdalAccess.h"
#include "editor/document/EditorHost.h"
#include "shared/Result.h"

namespace orvalis::editor {

// The largest side a raster may claim, and how many cells a byte of it may stand for (deflate's
// best ratio): a raster that claims more is refused before anything is read.
inline constexpr int kLargestRasterSide = 65536;
inline constexpr double kCellsPerFileByte = 1032.0;

// A part of the source, in its pixels.
struct RasterRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the import dialog shows of a source before it is imported.
struct RasterFacts {
    int width = 0;
    int height = 0;
    // Metres a cell covers along x and y (at the raster's middle latitude for geographic ones);
    // 0 when the raster has no georeference.
    double cellWidthMetres = 0.0;
    double cellHeightMetres = 0.0;
    bool geographic = false;
};

// The source's metres on the grid, x fastest, every cell valid; with the valid range before filling.
struct ResampledMetres {
    RasterFacts facts;
    std::vector<float> metres;
    double lowest = 0.0;
    double highest = 0.0;
};

// The largest centred square of a width × height source.
RasterRegion CentredSquare(int width, int height);

Result<RasterFacts> InspectRaster(const std::filesystem::path& path);

// Reads `path` (or the dataset in memory `source`, named `name` in messages), or its `region`.
Result<ResampledMetres> ResampleRaster(const std::filesystem::path& path, const std::optional<RasterRegion>& region,
                                       EditorHost& host);
Result<ResampledMetres> ResampleDataset(void* source, const std::string& name, std::uintmax_t fileBytes,
                                        const std::optional<RasterRegion>& region, EditorHost& host);

// low metres become 0 and high 255, clamped between; low must lie below high.
std::vector<float> MetresToHeights(const std::vector<float>& metres, double low, double high);

} // namespace orvalis::editor

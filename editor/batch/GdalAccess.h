#pragma once
// GDAL as the editor uses it: set up once with its limits, raster files opened by a short list of
// drivers from regular files only, datasets owned by RAII handles and GDAL's errors as our own.
#include <filesystem>
#include <memory>
#include <string>

#include "shared/Result.h"

namespace orvalis::editor {

struct GdalDatasetCloser {
    void operator()(void* dataset) const;
};
using GdalDataset = std::unique_ptr<void, GdalDatasetCloser>;

// Registers the drivers and sets GDAL's limits (no side files written, no folder listings, a
// bounded block cache) once per process.
void SetUpGdal();

// Opens a single-band elevation raster (GeoTIFF, SRTM .hgt, ESRI ASCII grid, USGS DEM, Erdas IMG,
// PNG) read-only; anything but a regular file, another driver or band count is refused.
Result<GdalDataset> OpenElevationRaster(const std::filesystem::path& path);

// An in-memory single-band Float32 dataset of the given size, its cells (x fastest) from `cells`.
Result<GdalDataset> MemoryRaster(int width, int height, const float* cells);

// The message GDAL left for the last failure on this thread, on one line; `fallback` without one.
std::string LastGdalMessage(const std::string& fallback);

// Keeps GDAL's messages off the terminal while it lives; they are read with LastGdalMessage.
class QuietGdalErrors {
  public:
    QuietGdalErrors();
    ~QuietGdalErrors();
    QuietGdalErrors(const QuietGdalErrors&) = delete;
    QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;
};

} // namespace orvalis::editor

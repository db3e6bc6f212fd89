#pragma once
// Heightmaps in the formats other terrain tools exchange. In: raw little-endian 32-bit floats
// (.r32, 500 × 500, x fastest, heights as they are), and every single-band elevation raster of any
// size GDAL reads (GeoTIFF, SRTM .hgt, ESRI ASCII grid, USGS DEM, Erdas IMG, 8- and 16-bit PNG) or
// square little-endian 16-bit raw (.r16), resampled onto the grid. Out: .r32, 16-bit PNG, .r16
// and a Float32 GeoTIFF (.tif).
#include <filesystem>
#include <optional>

#include "editor/batch/RasterHeights.h"
#include "editor/document/LandscapeDocument.h"
#include "shared/Result.h"

namespace orvalis::editor {

struct HeightImportOptions {
    // The metres that become height 0 and 255; by default the valid data's lowest and highest
    // value, for level formats (PNG, .r16) their whole range (0..255 for 8 bits, 0..65535 for 16).
    std::optional<double> low;
    std::optional<double> high;
    std::optional<RasterRegion> region; // source pixels; the whole raster by default
};

// Replaces all 250,000 heights as one undoable step; normals are untouched. The format follows
// the file's extension; a refused file leaves the document as it was.
Result<void> ImportHeights(LandscapeDocument& doc, const std::filesystem::path& path,
                           const HeightImportOptions& options, EditorHost& host);
Result<void> ImportHeights(LandscapeDocument& doc, const std::filesystem::path& path);

// The 500 × 500 heights an import would give, without touching a document, with what the import
// dialog shows beside them: the source's facts and the metres taken as 0 and 255.
struct ImportedHeights {
    std::vector<float> heights;
    RasterFacts facts; // zero for .r32
    double low = 0.0;
    double high = 255.0;
};
Result<ImportedHeights> ReadImportHeights(const std::filesystem::path& path, const HeightImportOptions& options,
                                          EditorHost& host);

// Whether the file is a .r32, taken as it is (no range, no region).
bool IsRawHeights(const std::filesystem::path& path);

// .r32 and .tif: the heights exactly as stored; .png and .r16: heights clamped to 0..255,
// value = round(h / 255 × 65535).
Result<void> ExportHeights(const LandscapeDocument& doc, const std::filesystem::path& path);

} // namespace orvalis::editor

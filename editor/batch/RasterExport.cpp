/*
 * Wraps the cells in a memory raster, has GDAL copy that into a compressed GeoTIFF in its
 * in-memory file system and returns the bytes as a string.
 */
#include "editor/batch/RasterExport.h"

#include <cpl_vsi.h>
#include <gdal.h>

#include <atomic>

#include "editor/batch/GdalAccess.h"

namespace orvalis::editor {

namespace {
// A name of its own for every encoding, so encodings on several threads never meet.
std::string MemoryFileName() {
    static std::atomic<unsigned> next{0};
    return "/vsimem/orvalis-export-" + std::to_string(next++) + ".tif";
}

// Removes the in-memory file on every way out.
struct MemoryFile {
    std::string name;
    ~MemoryFile() { VSIUnlink(name.c_str()); }
};
} // namespace

Result<std::string> EncodeFloatGeoTiff(const std::vector<float>& cells, int width, int height) {
    auto source = MemoryRaster(width, height, cells.data());
    if (!source) return source.error();
    const QuietGdalErrors quiet;
    // Declared before the dataset, so an early return closes the dataset first and then removes
    // the file.
    const MemoryFile file{MemoryFileName()};
    GDALDriverH tiff = GDALGetDriverByName("GTiff");
    // Predictor 3 is TIFF's floating-point predictor, so it fits only float cells.
    const char* const creation[] = {"COMPRESS=DEFLATE", "PREDICTOR=3", nullptr};
    GdalDataset written(tiff ? GDALCreateCopy(tiff, file.name.c_str(), static_cast<GDALDatasetH>(source->get()), FALSE,
                                              const_cast<char**>(creation), nullptr, nullptr)
                             : nullptr);
    if (!written) return MakeError(ErrorNumber::OutOfMemory, "Out of memory: " + LastGdalMessage("no GeoTIFF made"));
    written.reset(); // closing flushes the file
    vsi_l_offset length = 0;
    // FALSE leaves the buffer with the in-memory file, so the bytes must be copied into the string
    // before the file is removed on return.
    const GByte* bytes = VSIGetMemFileBuffer(file.name.c_str(), &length, FALSE);
    if (!bytes) return MakeError(ErrorNumber::OutOfMemory, "Out of memory: no GeoTIFF made");
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

} // namespace orvalis::editor

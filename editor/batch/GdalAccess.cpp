/*
 * Opens elevation files and wraps arrays of heights as GDAL datasets, turning GDAL's failures into
 * Result errors. Both ways in first run the one-time setup, then hold a QuietGdalErrors while they
 * call GDAL, so that the message of a failed call can be read back instead of printed. What they
 * return is an owning handle that closes the dataset, also on the early error returns.
 */
#include "editor/batch/GdalAccess.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

#include <mutex>

#include "shared/FileKind.h"
#include "shared/OneLineText.h"

namespace orvalis::editor {

namespace {
// The formats elevation data comes in; everything else GDAL could open (VRT files pointing at
// other files, network sources, archives) stays closed.
const char* const kElevationDrivers[] = {"GTiff", "SRTMHGT", "AAIGrid", "USGSDEM", "HFA", "PNG", nullptr};
} // namespace

void GdalDatasetCloser::operator()(void* dataset) const {
    if (dataset) GDALClose(static_cast<GDALDatasetH>(dataset));
}

void SetUpGdal() {
    static std::once_flag once;
    // The options are set before the drivers are registered and before a dataset is opened here,
    // so they hold from the first use. Threads that arrive during the setup wait until it is done.
    std::call_once(once, [] {
        // No .aux.xml beside what is read, no listing of its folder, at most 64 MB of cached
        // blocks, and no allocation beyond what a dataset's size needs.
        CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
        CPLSetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR");
        CPLSetConfigOption("GDAL_CACHEMAX", "64");
        CPLSetConfigOption("GDAL_NUM_THREADS", "1");
        CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_EXTENSIONS", "none");
        CPLSetConfigOption("GDAL_HTTP_TIMEOUT", "1");
        CPLSetConfigOption("GTIFF_IGNORE_READ_ERRORS", "NO");
        GDALAllRegister();
    });
}

QuietGdalErrors::QuietGdalErrors() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // Clears what an earlier operation left behind; otherwise LastGdalMessage could report an old
    // message for a new failure.
    CPLErrorReset();
}

QuietGdalErrors::~QuietGdalErrors() { CPLPopErrorHandler(); }

std::string LastGdalMessage(const std::string& fallback) {
    const char* message = CPLGetLastErrorMsg();
    if (!message || !*message) return fallback;
    return OneLineText(message);
}

Result<GdalDataset> OpenElevationRaster(const std::filesystem::path& path) {
    SetUpGdal();
    // The kind of file is checked before GDAL gets the path, so a refused file is never handed to
    // a driver.
    if (auto kind = CheckFileToRead(path); !kind) return kind.error();
    // Declared before the dataset and therefore destroyed after it: a dataset closed on an error
    // return still closes with the quiet handler in place.
    const QuietGdalErrors quiet;
    GdalDataset dataset(
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, kElevationDrivers, nullptr, nullptr));
    if (!dataset)
        return MakeError(ErrorNumber::InvalidFileFormat,
                         "Cannot read " + OneLineText(path.string()) +
                             " as an elevation raster: " + LastGdalMessage("no elevation format knows it"));
    const int bands = GDALGetRasterCount(static_cast<GDALDatasetH>(dataset.get()));
    if (bands != 1)
        return MakeError(ErrorNumber::InvalidFileFormat, "An elevation raster has one band; " +
                                                             OneLineText(path.filename().string()) + " has " +
                                                             std::to_string(bands));
    return dataset;
}

// `cells` must hold width × height floats without gaps. They are copied into the dataset, so the
// array need not outlive the call.
Result<GdalDataset> MemoryRaster(int width, int height, const float* cells) {
    SetUpGdal();
    const QuietGdalErrors quiet;
    GDALDriverH memory = GDALGetDriverByName("MEM");
    // A missing driver gives an empty handle and so ends in the same error as a failed creation.
    GdalDataset dataset(memory ? GDALCreate(memory, "", width, height, 1, GDT_Float32, nullptr) : nullptr);
    if (!dataset) return MakeError(ErrorNumber::OutOfMemory, "Out of memory: " + LastGdalMessage("no raster"));
    GDALRasterBandH band = GDALGetRasterBand(static_cast<GDALDatasetH>(dataset.get()), 1);
    // GDALRasterIO takes a non-const buffer because it serves both directions; with GF_Write it
    // only reads from it, which is why the const_cast is possible.
    if (GDALRasterIO(band, GF_Write, 0, 0, width, height, const_cast<float*>(cells), width, height, GDT_Float32, 0,
                     0) != CE_None)
        return MakeError(ErrorNumber::OutOfMemory, "Out of memory: " + LastGdalMessage("no raster"));
    return dataset;
}

} // namespace orvalis::editor

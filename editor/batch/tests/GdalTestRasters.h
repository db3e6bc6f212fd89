#pragma once
// Rasters for the import tests, made with GDAL itself: the real survey among the fixtures, other
// formats translated from it, and GDAL's own warp of a file onto the grid as the reference.
#include <gtest/gtest.h>

#include <gdal.h>
#include <gdal_utils.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/batch/GdalAccess.h"
#include "editor/document/Landscape.h"

namespace orvalis::editor::testing {

inline std::filesystem::path DemPath() { return std::filesystem::path(ORVALIS_FIXTURES_DIR) / "dem" / "dem.tif"; }

#define ORVALIS_REQUIRE_DEM()                                                                                          \
    if (!std::filesystem::is_regular_file(::orvalis::editor::testing::DemPath()))                                      \
    GTEST_SKIP() << "the survey fixture " << ::orvalis::editor::testing::DemPath() << " is absent"

// Runs a gdal_translate or gdalwarp style argument list; empty on success, GDAL's message otherwise.
inline std::vector<char*> ArgumentList(std::vector<std::string>& words) {
    std::vector<char*> list;
    for (auto& w : words) list.push_back(w.data());
    list.push_back(nullptr);
    return list;
}

inline std::string Translate(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::vector<std::string> words) {
    SetUpGdal();
    auto list = ArgumentList(words);
    GDALTranslateOptions* options = GDALTranslateOptionsNew(list.data(), nullptr);
    GDALDatasetH source = GDALOpen(from.c_str(), GA_ReadOnly);
    int failed = 0;
    GDALDatasetH made = source ? GDALTranslate(to.c_str(), source, options, &failed) : nullptr;
    const std::string message = made ? "" : std::string("translate failed: ") + CPLGetLastErrorMsg();
    if (made) GDALClose(made);
    if (source) GDALClose(source);
    GDALTranslateOptionsFree(options);
    return message;
}

// GDAL's warp of the file onto 500 × 500 cells with the given kernel, x fastest.
inline std::vector<float> WarpToGrid(const std::filesystem::path& from, const std::string& kernel = "average") {
    SetUpGdal();
    std::vector<std::string> words = {"-of", "MEM", "-ts", "500", "500", "-r", kernel, "-ot", "Float32"};
    auto list = ArgumentList(words);
    GDALWarpAppOptions* options = GDALWarpAppOptionsNew(list.data(), nullptr);
    GDALDatasetH source = GDALOpen(from.c_str(), GA_ReadOnly);
    std::vector<float> cells;
    if (source) {
        int failed = 0;
        GDALDatasetH warped = GDALWarp("", nullptr, 1, &source, options, &failed);
        if (warped) {
            cells.resize(kCells);
            if (GDALRasterIO(GDALGetRasterBand(warped, 1), GF_Read, 0, 0, kGrid, kGrid, cells.data(), kGrid, kGrid,
                             GDT_Float32, 0, 0) != CE_None)
                cells.clear();
            GDALClose(warped);
        }
        GDALClose(source);
    }
    GDALWarpAppOptionsFree(options);
    return cells;
}

// The raster's cells as Float32, x fastest, with its size.
struct Cells {
    int width = 0;
    int height = 0;
    std::vector<float> values;
};

inline Cells ReadCells(const std::filesystem::path& path) {
    SetUpGdal();
    Cells out;
    GDALDatasetH source = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!source) return out;
    out.width = GDALGetRasterXSize(source);
    out.height = GDALGetRasterYSize(source);
    out.values.resize(size_t(out.width) * out.height);
    if (GDALRasterIO(GDALGetRasterBand(source, 1), GF_Read, 0, 0, out.width, out.height, out.values.data(), out.width,
                     out.height, GDT_Float32, 0, 0) != CE_None)
        out.values.clear();
    GDALClose(source);
    return out;
}

// Writes cells as a GeoTIFF with the given nodata value (and the survey's georeference when given).
inline void WriteTiff(const std::filesystem::path& to, const Cells& cells, double noData, GDALDataType type) {
    SetUpGdal();
    GDALDatasetH made =
        GDALCreate(GDALGetDriverByName("GTiff"), to.c_str(), cells.width, cells.height, 1, type, nullptr);
    ASSERT_NE(made, nullptr);
    GDALRasterBandH band = GDALGetRasterBand(made, 1);
    GDALSetRasterNoDataValue(band, noData);
    ASSERT_EQ(GDALRasterIO(band, GF_Write, 0, 0, cells.width, cells.height, const_cast<float*>(cells.values.data()),
                           cells.width, cells.height, GDT_Float32, 0, 0),
              CE_None);
    GDALClose(made);
}

inline double Correlation(const std::vector<float>& a, const std::vector<float>& b) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= double(a.size()), mb /= double(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

} // namespace orvalis::editor::testing

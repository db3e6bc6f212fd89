/*
 * Reads heightmap files into the landscape and writes the landscape out again, with the file
 * extension choosing the format. A .r32 file is taken bit for bit, while .r16, PNG and elevation
 * rasters go through GDAL, are resampled and then scaled from a low to high range to heights. An
 * import is read and checked as a whole before the document changes. Exports encode in memory
 * first and then write the file in one atomic step.
 */
#include "editor/batch/HeightmapInterchange.h"

#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cpl_string.h>
#include <gdal.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "editor/batch/BatchValues.h"
#include "editor/batch/HeightLevels.h"
#include "editor/batch/RasterExport.h"
#include "shared/AtomicFile.h"
#include "shared/FileKind.h"
#include "shared/OneLineText.h"
#include "shared/pictures/PictureEncoding.h"

namespace orvalis::editor {

namespace {
constexpr qint64 kRawBytes = qint64(kCells) * 4;

enum class HeightmapFormat { Raster, Raw32, Raw16, Png, Tiff };

// Goes by the extension alone, in any letter case. Whatever is not recognised, a missing extension
// included, becomes Raster: on import GDAL then decides whether it can read the file, on export it
// is refused.
HeightmapFormat FormatOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".r32") return HeightmapFormat::Raw32;
    if (extension == ".r16") return HeightmapFormat::Raw16;
    if (extension == ".png") return HeightmapFormat::Png;
    if (extension == ".tif" || extension == ".tiff") return HeightmapFormat::Tiff;
    return HeightmapFormat::Raster;
}

uint32_t LittleEndianWord(const char* bytes) {
    uint32_t word = 0;
    // Built from the highest byte down, so the result does not depend on the machine's byte order:
    // 00 00 80 3F gives 0x3F800000, the float 1.0. The cast to unsigned char keeps a byte such as
    // 0x80 from being sign-extended over the bits already placed.
    for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(bytes[i]);
    return word;
}

void PutLittleEndianWord(char* bytes, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
}

// Cells are stored row by row, so on the 500 wide grid index 1234 is x 234, y 2.
std::string CellName(int index) {
    return "x " + std::to_string(index % kGrid) + ", y " + std::to_string(index / kGrid);
}

// Heights beyond what the document holds would overflow its normals and its modifiers.
Result<void> CheckStorable(const std::vector<float>& heights) {
    for (int i = 0; i < kCells; ++i) {
        // This test has to come first: a NaN compares false with everything and would pass the
        // size check below.
        if (!std::isfinite(heights[i]))
            return MakeError(ErrorNumber::InvalidFileFormat,
                             "The heightmap value at " + CellName(i) + " is not a finite number");
        if (std::fabs(heights[i]) > kLargestHeight)
            return MakeError(ErrorNumber::Overflow, "Overflow: the heightmap value " + FormatFloat(heights[i]) +
                                                        " at " + CellName(i) + " is beyond the largest height, " +
                                                        FormatFloat(kLargestHeight));
    }
    return {};
}

Result<std::vector<float>> ReadRaw32(const std::filesystem::path& path) {
    // A FIFO, device or folder is refused at once; one byte more than the format holds tells a
    // longer file.
    auto read = ReadRegularFileFrom(path, 0, kRawBytes + 1);
    if (!read) return read.error();
    const std::string& bytes = *read;
    if (bytes.size() != kRawBytes)
        return MakeError(ErrorNumber::InvalidFileFormat,
                         "A .r32 heightmap holds 1000000 bytes (500 x 500 32-bit floats); " +
                             OneLineText(path.filename().string()) + " does not");
    std::vector<float> heights(kCells);
    // The bits are taken over unchanged, so any pattern can turn up here, NaN and infinity
    // included; CheckStorable sorts those out before the heights are returned.
    for (int i = 0; i < kCells; ++i) heights[i] = std::bit_cast<float>(LittleEndianWord(bytes.data() + 4 * i));
    if (auto storable = CheckStorable(heights); !storable) return storable.error();
    return heights;
}

// A .r16 file described to GDAL as a square raw raster of little-endian 16-bit levels, so it is
// read and resampled like any other raster, a row at a time.
Result<GdalDataset> OpenRaw16(const std::filesystem::path& path, std::uintmax_t bytes) {
    const double cells = double(bytes) / 2.0;
    // The side is the rounded square root, and squaring it again proves the file is a square.
    // 500000 bytes are 250000 cells with side 500; 500002 bytes are 250001 cells, whose root also
    // rounds to 500, but 500 × 500 is not 250001, so the file is refused.
    const auto side = static_cast<long long>(std::llround(std::sqrt(cells)));
    if (bytes == 0 || bytes % 2 != 0 || double(side) * double(side) != cells)
        return MakeError(ErrorNumber::InvalidFileFormat, "A .r16 heightmap is a square of 16-bit levels; " +
                                                             OneLineText(path.filename().string()) + " has " +
                                                             std::to_string(bytes) + " bytes");
    if (side > kLargestRasterSide)
        return MakeError(ErrorNumber::InvalidFileFormat, "Cannot import " + OneLineText(path.filename().string()) +
                                                             ": it claims " + std::to_string(side) + " x " +
                                                             std::to_string(side) + " cells; a side holds 1 to " +
                                                             std::to_string(kLargestRasterSide));
    SetUpGdal();
    // The path becomes part of an XML text, where a character such as & or < would break the
    // description. GDAL allocates the escaped copy, so it is released with CPLFree once the
    // description holds its own.
    char* escaped = CPLEscapeString(path.c_str(), -1, CPLES_XML);
    const std::string n = std::to_string(side);
    // Each level takes 2 bytes and each row 2 × side bytes without a gap, so a side of 500 gives a
    // line offset of 1000.
    const std::string description =
        "<VRTDataset rasterXSize=\"" + n + "\" rasterYSize=\"" + n +
        "\"><VRTRasterBand dataType=\"UInt16\" band=\"1\" subClass=\"VRTRawRasterBand\">"
        "<SourceFilename relativeToVRT=\"0\">" +
        std::string(escaped) + "</SourceFilename><ImageOffset>0</ImageOffset><PixelOffset>2</PixelOffset><LineOffset>" +
        std::to_string(2 * side) + "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand></VRTDataset>";
    CPLFree(escaped);
    const QuietGdalErrors quiet;
    // What is opened here is the description above, not a file, and it needs the VRT driver, which
    // OpenElevationRaster leaves out of its list. Naming it for this one call keeps it closed for
    // files the user names.
    const char* const vrtOnly[] = {"VRT", nullptr};
    GdalDataset dataset(GDALOpenEx(description.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, vrtOnly, nullptr, nullptr));
    if (!dataset)
        return MakeError(ErrorNumber::InvalidFileFormat, "Cannot read " + OneLineText(path.string()) + ": " +
                                                             LastGdalMessage("not a raw 16-bit raster"));
    return dataset;
}

// The whole range of a level format, or nothing for rasters of metres.
std::optional<double> LevelRange(HeightmapFormat format, void* dataset) {
    if (format == HeightmapFormat::Raw16) return 65535.0;
    if (format != HeightmapFormat::Png) return std::nullopt;
    // A PNG holds 8-bit or 16-bit samples, so whatever is not GDT_Byte gets the 16-bit range.
    const GDALDataType type = GDALGetRasterDataType(GDALGetRasterBand(static_cast<GDALDatasetH>(dataset), 1));
    return type == GDT_Byte ? 255.0 : 65535.0;
}

Result<ImportedHeights> ReadRaster(const std::filesystem::path& path, HeightmapFormat format,
                                   const HeightImportOptions& options, EditorHost& host) {
    // Checked here as well as in OpenElevationRaster, because a .r16 file does not pass through
    // that function and the size is asked for before either branch.
    if (auto kind = CheckFileToRead(path); !kind) return kind.error();
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    if (sizeError) return MakeError(ErrorNumber::PathFileAccessError, "Cannot read " + OneLineText(path.string()));
    auto dataset = format == HeightmapFormat::Raw16 ? OpenRaw16(path, bytes) : OpenElevationRaster(path);
    if (!dataset) return dataset.error();
    const std::optional<double> levels = LevelRange(format, dataset->get());
    auto resampled = ResampleDataset(dataset->get(), path.filename().string(), bytes, options.region, host);
    if (!resampled) return resampled.error();
    // An option wins over the default. For level formats the default is the full range of the
    // format, so a picture that uses only part of its levels is not stretched; for rasters of
    // metres it is the range found, so ground from 200 to 1200 m gives low 200 and high 1200.
    const double low = options.low.value_or(levels ? 0.0 : resampled->lowest);
    double high = options.high.value_or(levels ? *levels : resampled->highest);
    // Written as a negation so that a NaN counts as empty too. A range the user had a hand in is
    // reported as an error; without options an empty range is taken to be a flat raster.
    if (!(low < high)) {
        if (options.low || options.high)
            return MakeError(ErrorNumber::InvalidProcedureCall, "The height range " + FormatFloat(float(low)) + " to " +
                                                                    FormatFloat(float(high)) +
                                                                    " is empty: low must lie below high");
        high = low + 1.0; // a flat raster becomes flat ground at 0
    }
    return ImportedHeights{MetresToHeights(resampled->metres, low, high), resampled->facts, low, high};
}

Result<void> WriteBytes(const QByteArray& bytes, const std::filesystem::path& path) {
    // The view carries its length, so the zero bytes that binary heights are full of do not cut it
    // short.
    return WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// Writes each height's own bits without clamping or scaling, so ReadRaw32 gets back exactly the
// same values.
Result<void> WriteRaw32(const LandscapeDocument& doc, const std::filesystem::path& path) {
    QByteArray bytes(kRawBytes, '\0');
    for (int i = 0; i < kCells; ++i)
        PutLittleEndianWord(bytes.data() + 4 * i, std::bit_cast<uint32_t>(doc.Landscape()[i].height));
    return WriteBytes(bytes, path);
}

Result<void> WriteRaw16(const LandscapeDocument& doc, const std::filesystem::path& path) {
    QByteArray bytes(kCells * 2, '\0');
    for (int i = 0; i < kCells; ++i) {
        // Heights outside 0 to 255 are clamped here, so unlike .r32 this format loses them. A
        // height of 100.25 becomes level 25764, or 0x64A4, and is stored as the bytes A4 64.
        const uint16_t level = SixteenBitLevel(doc.Landscape()[i].height);
        bytes[2 * i] = static_cast<char>(level & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(level >> 8);
    }
    return WriteBytes(bytes, path);
}

Result<void> WriteTiff(const LandscapeDocument& doc, const std::filesystem::path& path) {
    std::vector<float> heights(kCells);
    for (int i = 0; i < kCells; ++i) heights[i] = doc.Landscape()[i].height;
    auto encoded = EncodeFloatGeoTiff(heights, kGrid, kGrid);
    if (!encoded) return encoded.error();
    return WriteBytes(QByteArray(encoded->data(), static_cast<qsizetype>(encoded->size())), path);
}

Result<void> WritePng(const LandscapeDocument& doc, const std::filesystem::path& path) {
    QImage image(kGrid, kGrid, QImage::Format_Grayscale16);
    for (int y = 0; y < kGrid; ++y) {
        // Each row is fetched through scanLine because QImage may pad its rows. The samples are
        // 16-bit words in the machine's own order, so no byte swapping is needed here.
        auto* line = reinterpret_cast<uint16_t*>(image.scanLine(y));
        for (int x = 0; x < kGrid; ++x) line[x] = SixteenBitLevel(doc.height(x, y));
    }
    auto encoded = EncodePicture(image, "png", path.string());
    if (!encoded) return encoded.error();
    return WriteFileAtomically(path, *encoded);
}
} // namespace

Result<ImportedHeights> ReadImportHeights(const std::filesystem::path& path, const HeightImportOptions& options,
                                          EditorHost& host) {
    const HeightmapFormat format = FormatOf(path);
    if (format != HeightmapFormat::Raw32) return ReadRaster(path, format, options, host);
    // Refused before the file is read: a .r32 file already holds finished heights, so no range or
    // region would be applied, and ignoring the options would hide that from the user.
    if (options.low || options.high || options.region)
        return MakeError(ErrorNumber::InvalidProcedureCall,
                         "A .r32 heightmap is taken as it is: low, high and region are for rasters");
    auto heights = ReadRaw32(path);
    if (!heights) return heights.error();
    // There are no raster facts to report, and 0 to 255 stands for heights that were not rescaled.
    return ImportedHeights{std::move(*heights), {}, 0.0, 255.0};
}

Result<void> ImportHeights(LandscapeDocument& doc, const std::filesystem::path& path,
                           const HeightImportOptions& options, EditorHost& host) {
    auto heights = ReadImportHeights(path, options, host);
    if (!heights) return heights.error();
    // Only a fully read file touches the document, and Undo brings back what was there before.
    doc.TakeUndoSnapshot();
    // The change object stays in scope for the whole loop, since the cells written below come from
    // it.
    auto changes = doc.beginChanges();
    const GridCells cells = changes.heights();
    for (int i = 0; i < kCells; ++i) cells[i].height = heights->heights[i];
    return {};
}

bool IsRawHeights(const std::filesystem::path& path) { return FormatOf(path) == HeightmapFormat::Raw32; }

// For callers without options or a host. Empty options are the only ones a .r32 file accepts, and
// for other formats they mean the default range and no region.
Result<void> ImportHeights(LandscapeDocument& doc, const std::filesystem::path& path) {
    NullEditorHost host;
    return ImportHeights(doc, path, {}, host);
}

Result<void> ExportHeights(const LandscapeDocument& doc, const std::filesystem::path& path) {
    switch (FormatOf(path)) {
    case HeightmapFormat::Raw32:
        return WriteRaw32(doc, path);
    case HeightmapFormat::Raw16:
        return WriteRaw16(doc, path);
    case HeightmapFormat::Png:
        return WritePng(doc, path);
    case HeightmapFormat::Tiff:
        return WriteTiff(doc, path);
    // Formats that can only be imported end here together with unknown extensions: a .hgt file can
    // be read but not written.
    case HeightmapFormat::Raster:
        break;
    }
    return MakeError(ErrorNumber::InvalidFileFormat, "Heightmaps are written as .r32, .r16, .png or .tif files: " +
                                                         OneLineText(path.filename().string()) + " is none of them");
}

} // namespace orvalis::editor

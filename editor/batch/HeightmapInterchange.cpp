#include "editor/batch/HeightmapInterchange.h"

#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "shared/AtomicFile.h"
#include "shared/FileKind.h"
#include "shared/Numeric.h"
#include "shared/OneLineText.h"
#include "shared/pictures/DeclaredPicture.h"
#include "shared/pictures/PictureDecoding.h"
#include "shared/pictures/PictureEncoding.h"

namespace orvalis::editor {

namespace {
constexpr qint64 kRawBytes = qint64(kCells) * 4;

enum class HeightmapFormat { Unknown, Raw32, Png };

HeightmapFormat FormatOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".r32") return HeightmapFormat::Raw32;
    if (extension == ".png") return HeightmapFormat::Png;
    return HeightmapFormat::Unknown;
}

Error UnknownFormat(const std::filesystem::path& path) {
    return MakeError(ErrorNumber::InvalidFileFormat,
                     "Heightmaps are .png or .r32 files: " + OneLineText(path.filename().string()) + " is neither");
}

uint32_t LittleEndianWord(const char* bytes) {
    uint32_t word = 0;
    for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(bytes[i]);
    return word;
}

void PutLittleEndianWord(char* bytes, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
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
    for (int i = 0; i < kCells; ++i) {
        heights[i] = std::bit_cast<float>(LittleEndianWord(bytes.data() + 4 * i));
        // Heights that are not numbers would poison normalisation, the preview and the save.
        if (!std::isfinite(heights[i]))
            return MakeError(ErrorNumber::InvalidFileFormat, "The heightmap value at x " + std::to_string(i % kGrid) +
                                                                 ", y " + std::to_string(i / kGrid) +
                                                                 " is not a finite number");
    }
    return heights;
}

Result<std::vector<float>> ReadPng(const std::filesystem::path& path) {
    auto bytes = ReadPictureFile(path);
    if (!bytes)
        return MakeError(bytes.error().number,
                         "Cannot read " + OneLineText(path.string()) + ": " + bytes.error().description);
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    if (FormatOfPicture(data) != PictureFormat::Png)
        return MakeError(ErrorNumber::InvalidFileFormat,
                         "Cannot read " + OneLineText(path.string()) + " as a PNG image");
    // A header that claims more than the file holds is refused before anything is allocated.
    auto decoded = DecodePicture(data);
    if (!decoded) {
        const std::string& why = decoded.error().description;
        return MakeError(ErrorNumber::InvalidFileFormat, "Cannot read " + OneLineText(path.string()) +
                                                             " as a PNG image" +
                                                             (why == kNotAPicture ? std::string() : ": it " + why));
    }
    const QImage image = std::move(*decoded);
    if (image.width() != kGrid || image.height() != kGrid)
        return MakeError(ErrorNumber::InvalidFileFormat,
                         "A PNG heightmap is 500 x 500 pixels; " + OneLineText(path.filename().string()) + " is " +
                             std::to_string(image.width()) + " x " + std::to_string(image.height()));
    const bool deep = image.format() == QImage::Format_Grayscale16;
    if (!deep && image.format() != QImage::Format_Grayscale8)
        return MakeError(ErrorNumber::InvalidFileFormat,
                         "A PNG heightmap is 8- or 16-bit greyscale without transparency; " +
                             OneLineText(path.filename().string()) + " is not");
    std::vector<float> heights(kCells);
    for (int y = 0; y < kGrid; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < kGrid; ++x) {
            if (!deep) {
                heights[CellIndex(x, y)] = static_cast<float>(line[x]);
                continue;
            }
            uint16_t value = 0;
            std::memcpy(&value, line + 2 * x, sizeof value);
            heights[CellIndex(x, y)] = static_cast<float>(double(value) / 65535.0 * 255.0);
        }
    }
    return heights;
}

Result<void> WriteRaw32(const LandscapeDocument& doc, const std::filesystem::path& path) {
    QByteArray bytes(kRawBytes, '\0');
    for (int i = 0; i < kCells; ++i)
        PutLittleEndianWord(bytes.data() + 4 * i, std::bit_cast<uint32_t>(doc.Landscape[i].height));
    return WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

uint16_t SixteenBitLevel(float height) {
    if (std::isnan(height)) return 0;
    const double clamped = std::clamp(static_cast<double>(height), 0.0, 255.0);
    return static_cast<uint16_t>(RoundHalfEven(clamped / 255.0 * 65535.0));
}

Result<void> WritePng(const LandscapeDocument& doc, const std::filesystem::path& path) {
    QImage image(kGrid, kGrid, QImage::Format_Grayscale16);
    for (int y = 0; y < kGrid; ++y) {
        auto* line = reinterpret_cast<uint16_t*>(image.scanLine(y));
        for (int x = 0; x < kGrid; ++x) line[x] = SixteenBitLevel(doc.height(x, y));
    }
    auto encoded = EncodePicture(image, "png", path.string());
    if (!encoded) return encoded.error();
    return WriteFileAtomically(path, *encoded);
}
} // namespace

Result<void> ImportHeights(LandscapeDocument& doc, const std::filesystem::path& path) {
    const HeightmapFormat format = FormatOf(path);
    if (format == HeightmapFormat::Unknown) return UnknownFormat(path);
    auto heights = format == HeightmapFormat::Raw32 ? ReadRaw32(path) : ReadPng(path);
    if (!heights) return heights.error();
    // Only a fully read file touches the document, and Undo brings back what was there before.
    doc.TakeUndoSnapshot();
    const auto changes = doc.beginChanges(DocumentChange::Heights);
    for (int i = 0; i < kCells; ++i) doc.Landscape[i].height = (*heights)[i];
    return {};
}

Result<void> ExportHeights(const LandscapeDocument& doc, const std::filesystem::path& path) {
    switch (FormatOf(path)) {
    case HeightmapFormat::Raw32:
        return WriteRaw32(doc, path);
    case HeightmapFormat::Png:
        return WritePng(doc, path);
    case HeightmapFormat::Unknown:
        break;
    }
    return UnknownFormat(path);
}

} // namespace orvalis::editor

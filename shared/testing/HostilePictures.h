#pragma once
// Pictures that claim more than they hold, and the words the shared decoder refuses each with,
// for the hostile-input tests of both programs. Each is made from the project's own writers or a
// few header bytes, so no binary files live in the repository.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "shared/pictures/PictureDecoding.h"

namespace orvalis::testing {

// What is put where a picture belongs: bytes written as a file, or another kind of file.
enum class PictureKind { Bytes, Fifo, Folder, Device };

struct HostilePicture {
    const char* name;
    PictureKind kind = PictureKind::Bytes;
    std::function<std::string()> bytes;
    // What the decoder says after the file's name; "is not a picture this program reads" when no
    // decoder could read it.
    std::string refusal;
};

using orvalis::kNotAPicture;

namespace hostile {

inline void PutLe(std::string& b, size_t at, uint32_t v, int width) {
    for (int k = 0; k < width; ++k) b[at + size_t(k)] = char((v >> (8 * k)) & 0xFF);
}
inline void PutBe(std::string& b, size_t at, uint32_t v, int width) {
    for (int k = 0; k < width; ++k) b[at + size_t(k)] = char((v >> (8 * (width - 1 - k))) & 0xFF);
}

inline std::string Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes.toStdString();
}

// Noise compresses badly, so the good pictures are of a fair size.
inline QImage Noise(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    uint32_t state = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    return image;
}

// A 24-bit bitmap header claiming width × height, padded with zeros to `fileBytes`.
inline std::string BmpClaiming(int width, int height, size_t fileBytes) {
    std::string b(fileBytes, '\0');
    b[0] = 'B', b[1] = 'M';
    PutLe(b, 2, uint32_t(fileBytes), 4);
    PutLe(b, 10, 54, 4);
    PutLe(b, 14, 40, 4);
    PutLe(b, 18, uint32_t(width), 4);
    PutLe(b, 22, uint32_t(height), 4);
    PutLe(b, 26, 1, 2);
    PutLe(b, 28, 24, 2);
    return b;
}

// A 24-bit TGA header (type 2 plain, 10 run-length) claiming width × height, padded to `fileBytes`.
inline std::string TgaClaiming(int width, int height, bool runLength, size_t fileBytes) {
    std::string b(fileBytes, '\0');
    b[2] = char(runLength ? 10 : 2);
    PutLe(b, 12, uint32_t(width), 2);
    PutLe(b, 14, uint32_t(height), 2);
    b[16] = 24;
    for (size_t at = 18; runLength && at + 4 <= fileBytes; at += 4) b[at] = char(0xFF); // runs of 128
    return b;
}

// An 8-bit colour-mapped TGA of width × height with a map of 256 24-bit colours, padded or cut to
// `fileBytes`; whole at 18 + 768 + width × height bytes.
inline std::string ColourMappedTgaClaiming(int width, int height, size_t fileBytes) {
    std::string b(fileBytes, '\0');
    b[1] = 1; // a colour map
    b[2] = 1; // colour-mapped pixels
    PutLe(b, 5, 256, 2);
    b[7] = 24;
    PutLe(b, 12, uint32_t(width), 2);
    PutLe(b, 14, uint32_t(height), 2);
    b[16] = 8;
    for (size_t at = 18; at < 18 + 768 && at < fileBytes; ++at) b[at] = char(at * 7);
    return b;
}
inline size_t WholeColourMappedTgaBytes(int width, int height) { return 18 + 768 + size_t(width) * size_t(height); }

// A sound PNG whose header is made to claim width × height.
inline std::string PngClaiming(int width, int height) {
    std::string b = Encoded(Noise(8), "PNG");
    PutBe(b, 16, uint32_t(width), 4);
    PutBe(b, 20, uint32_t(height), 4);
    return b;
}

// A sound JPEG whose frame header is made to claim width × height.
inline std::string JpegClaiming(int width, int height) {
    std::string b = Encoded(Noise(16), "JPEG");
    for (size_t at = 2; at + 9 < b.size(); at += 2 + ((uint8_t(b[at + 2]) << 8) | uint8_t(b[at + 3]))) {
        if (uint8_t(b[at + 1]) == 0xC0) {
            PutBe(b, at + 5, uint32_t(height), 2);
            PutBe(b, at + 7, uint32_t(width), 2);
            break;
        }
    }
    return b;
}

// A JPEG whose Huffman table counts 300 codes where 256 is the most: libjpeg refuses it; the
// stb_image of Debian 12 wrote past its table building one.
inline std::string JpegWithOversizedHuffmanTable() {
    std::string b = Encoded(Noise(16), "JPEG");
    const size_t dht = b.find("\xFF\xC4");
    std::string table = "\xFF\xC4";
    table += std::string(2, '\0');
    table += char(0x00); // DC table 0
    std::string counts(16, '\0');
    counts[7] = char(150), counts[8] = char(150); // 300 codes of 8 and 9 bits
    table += counts;
    table += std::string(300, '\x01');
    PutBe(table, 2, uint32_t(table.size() - 2), 2);
    return b.substr(0, dht) + table + b.substr(dht);
}

// A run-length TGA of raw packets only (128 pixels of noise each), as big as its pixels.
inline std::string RawPacketTga(int side) {
    std::string b(18, '\0');
    b[2] = char(10);
    PutLe(b, 12, uint32_t(side), 2);
    PutLe(b, 14, uint32_t(side), 2);
    b[16] = 24;
    uint32_t state = 12345;
    for (int64_t pixels = 0; pixels < int64_t(side) * side; pixels += 128) {
        b += char(0x7F);
        for (int k = 0; k < 128 * 3; ++k) b += char((state = state * 1664525u + 1013904223u) >> 24);
    }
    return b;
}

inline std::string CutShort(std::string bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

} // namespace hostile

// A 256 × 256 tile as the texture render writes it (24-bit, 196662 bytes).
inline std::string TileBytes() {
    return hostile::Encoded(hostile::Noise(256).convertToFormat(QImage::Format_RGB888), "BMP");
}

inline std::vector<HostilePicture> HostilePictureClasses() {
    using namespace hostile;
    using K = PictureKind;
    return {
        {"bmp_side_beyond_limit", K::Bytes, [] { return BmpClaiming(23170, 23170, 1024); },
         "declares 23170 x 23170 pixels, more than 8192 on a side"},
        {"bmp_beyond_its_bytes", K::Bytes, [] { return BmpClaiming(8000, 8000, 1024); },
         "holds 1024 bytes, fewer than the 192000054 its 8000 x 8000 pixels need"},
        {"tga_side_beyond_limit", K::Bytes, [] { return TgaClaiming(16384, 16384, false, 118); },
         "declares 16384 x 16384 pixels, more than 8192 on a side"},
        {"tga_beyond_its_bytes", K::Bytes, [] { return TgaClaiming(8000, 8000, false, 118); },
         "holds 118 bytes, fewer than the 192000018 its 8000 x 8000 pixels need"},
        {"colour_mapped_tga_beyond_its_bytes", K::Bytes,
         [] { return ColourMappedTgaClaiming(64, 64, WholeColourMappedTgaBytes(64, 64) - 100); },
         "holds 4782 bytes, fewer than the 4882 its 64 x 64 pixels need"},
        {"rle_tga_beyond_its_bytes", K::Bytes, [] { return TgaClaiming(8000, 8000, true, 118); },
         "declares 8000 x 8000 pixels, more than its 118 bytes can hold"},
        {"rle_tga_cut_short", K::Bytes,
         [] {
             const std::string sky = RawPacketTga(1024);
             return CutShort(sky, sky.size() * 3 / 5);
         },
         // Whole packets of 1 + 384 bytes after the 18-byte header.
         "is cut short: its run-length packets hold " +
             std::to_string((RawPacketTga(1024).size() * 3 / 5 - 18) / 385 * 128) + " of its 1048576 pixels"},
        {"png_side_beyond_limit", K::Bytes, [] { return PngClaiming(16384, 16384); },
         "declares 16384 x 16384 pixels, more than 8192 on a side"},
        {"png_beyond_its_bytes", K::Bytes, [] { return PngClaiming(8000, 8000); },
         "declares 8000 x 8000 pixels, more than its " + std::to_string(PngClaiming(8000, 8000).size()) +
             " bytes can hold"},
        {"jpeg_side_beyond_limit", K::Bytes, [] { return JpegClaiming(30000, 30000); },
         "declares 30000 x 30000 pixels, more than 8192 on a side"},
        {"jpeg_beyond_its_bytes", K::Bytes, [] { return JpegClaiming(8000, 8000); },
         "declares 8000 x 8000 pixels, more than its " + std::to_string(JpegClaiming(8000, 8000).size()) +
             " bytes can hold"},
        {"short_tile", K::Bytes, [] { return CutShort(TileBytes(), 100000); },
         "holds 100000 bytes, fewer than the 196662 its 256 x 256 pixels need"},
        {"truncated_jpeg", K::Bytes,
         [] {
             const std::string jpeg = Encoded(Noise(64), "JPEG");
             return CutShort(jpeg, jpeg.size() * 3 / 5);
         },
         "is cut short: its JPEG data has no end"},
        {"truncated_png", K::Bytes,
         [] {
             const std::string png = Encoded(Noise(64), "PNG");
             return CutShort(png, png.size() * 3 / 5);
         },
         "is cut short: its PNG data has no end"},
        {"jpeg_huffman_table_too_long", K::Bytes, [] { return JpegWithOversizedHuffmanTable(); }, kNotAPicture},
        {"fifo", K::Fifo, {}, "is not a regular file"},
        {"folder", K::Folder, {}, "is a folder"},
        {"device", K::Device, {}, "is not a regular file"},
    };
}

// The classes that are not files at all: a FIFO, a folder, a device.
inline std::vector<HostilePicture> FilesThatAreNotFiles() {
    std::vector<HostilePicture> kinds;
    for (auto& picture : HostilePictureClasses())
        if (picture.kind != PictureKind::Bytes) kinds.push_back(picture);
    return kinds;
}

// Puts the picture at `path` (a link to /dev/zero stands in for a device node); false on failure.
inline bool PlaceHostilePicture(const HostilePicture& picture, const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    switch (picture.kind) {
    case PictureKind::Fifo:
        return ::mkfifo(path.c_str(), 0600) == 0;
    case PictureKind::Folder:
        return std::filesystem::create_directory(path, ec);
    case PictureKind::Device:
        std::filesystem::create_symlink("/dev/zero", path, ec);
        return !ec;
    case PictureKind::Bytes:
        break;
    }
    const std::string bytes = picture.bytes();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

} // namespace orvalis::testing

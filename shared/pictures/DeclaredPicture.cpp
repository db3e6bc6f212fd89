#include "shared/pictures/DeclaredPicture.h"

#include "shared/pictures/PictureDecoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <string_view>

#include <stb/stb_image.h>

namespace orvalis {

namespace {

// Best ratios of the codecs, in pixels per byte of file, so that no real picture is refused:
// deflate packs at most 1032 bytes into one, and a 1-bit PNG has 8 pixels a byte; a JPEG spends at
// least one bit on each 8 × 8 block's DC value; GIF's LZW codes of 12 bits expand to at most 4096
// pixels; RLE bitmaps repeat one value up to 255 times in two bytes. Formats without a bound of
// their own get deflate's.
constexpr int64_t kDeflateBytesPerByte = 1032;
constexpr int64_t kJpegPixelsPerByte = 64 * 8;
constexpr int64_t kGifPixelsPerByte = 4096 * 8 / 12;
constexpr int64_t kRleBitmapPixelsPerByte = 128;
constexpr int64_t kAnyPixelsPerByte = kDeflateBytesPerByte * 8;

Error Refuse(std::string text) { return MakeError(ErrorNumber::InvalidFileFormat, std::move(text)); }

uint32_t Le16(std::span<const uint8_t> b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t Le32(std::span<const uint8_t> b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
uint32_t Be16(std::span<const uint8_t> b, size_t at) { return uint32_t(b[at]) << 8 | uint32_t(b[at + 1]); }
uint32_t Be32(std::span<const uint8_t> b, size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }

bool StartsWith(std::span<const uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

std::string SizeText(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

Error TooFewBytes(const DeclaredPicture& p, size_t bytes) {
    return Refuse("declares " + SizeText(p.width, p.height) + ", more than its " + std::to_string(bytes) +
                  " bytes can hold");
}

// Sides first (a decoder's size may come from elsewhere in the file), then the bytes.
Result<void> CheckSize(const DeclaredPicture& p, int64_t width, int64_t height, size_t fileBytes) {
    if (width <= 0 || height <= 0) return Refuse("declares " + SizeText(width, height));
    if (width > kLargestPictureSide || height > kLargestPictureSide)
        return Refuse("declares " + SizeText(width, height) + ", more than " + std::to_string(kLargestPictureSide) +
                      " on a side");
    if (width * height > p.mostPixels) {
        DeclaredPicture reported = p;
        reported.width = int(width);
        reported.height = int(height);
        return TooFewBytes(reported, fileBytes);
    }
    return {};
}

// The picture of `format` at the declared size, once its sides pass; its bytes are checked next.
Result<DeclaredPicture> Sized(PictureFormat format, int64_t width, int64_t height, size_t fileBytes) {
    DeclaredPicture p{format};
    p.mostPixels = INT64_MAX;
    if (auto sides = CheckSize(p, width, height, fileBytes); !sides) return sides.error();
    p.width = int(width);
    p.height = int(height);
    return p;
}

// Uncompressed pixels must all be there: a tile cut short is refused, not shown half black.
Result<DeclaredPicture> Uncompressed(DeclaredPicture p, int64_t pixelBytesStart, int64_t rowBytes, size_t fileBytes) {
    const int64_t needed = pixelBytesStart + rowBytes * int64_t(p.height);
    if (needed > int64_t(fileBytes))
        return Refuse("holds " + std::to_string(fileBytes) + " bytes, fewer than the " + std::to_string(needed) +
                      " its " + SizeText(p.width, p.height) + " need");
    p.mostPixels = int64_t(p.width) * p.height;
    return p;
}

Result<DeclaredPicture> Bounded(DeclaredPicture p, int64_t mostPixels, size_t fileBytes) {
    p.mostPixels = mostPixels;
    if (int64_t(p.width) * p.height > mostPixels) return TooFewBytes(p, fileBytes);
    return p;
}

Error Incomplete(std::string_view format) {
    return Refuse("is cut short: its " + std::string(format) + " header is incomplete");
}

Result<DeclaredPicture> Bmp(std::span<const uint8_t> b) {
    if (b.size() < 26) return Incomplete("BMP");
    const int64_t dataOffset = Le32(b, 10);
    const uint32_t infoSize = Le32(b, 14);
    int64_t width = 0, height = 0;
    uint32_t bitsPerPixel = 0, compression = 0;
    if (infoSize == 12) { // the old OS/2 header: 16-bit sides
        width = Le16(b, 18);
        height = Le16(b, 20);
        bitsPerPixel = Le16(b, 24);
    } else {
        if (b.size() < 34) return Incomplete("BMP");
        width = int32_t(Le32(b, 18));
        height = int32_t(Le32(b, 22));
        height = height < 0 ? -height : height; // negative: rows run top-down
        bitsPerPixel = Le16(b, 28);
        compression = Le32(b, 30);
    }
    auto sized = Sized(PictureFormat::Bmp, width, height, b.size());
    if (!sized) return sized;
    DeclaredPicture p = *sized;
    switch (compression) {
    case 0:
    case 3:
    case 6: // plain rows, bit fields
        return Uncompressed(p, dataOffset, (width * bitsPerPixel + 31) / 32 * 4, b.size());
    case 1:
    case 2: // RLE8, RLE4
        return Bounded(p, kRleBitmapPixelsPerByte * int64_t(b.size()), b.size());
    default:
        return Bounded(p, kAnyPixelsPerByte * int64_t(b.size()), b.size());
    }
}

Result<DeclaredPicture> Png(std::span<const uint8_t> b) {
    if (b.size() < 33 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return Incomplete("PNG");
    const int64_t width = Be32(b, 16), height = Be32(b, 20);
    auto sized = Sized(PictureFormat::Png, width, height, b.size());
    if (!sized) return sized;
    DeclaredPicture p = *sized;
    const uint32_t depth = b[24], colourType = b[25];
    const uint32_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const int64_t rawBytes = height * (1 + (width * depth * channels + 7) / 8); // a filter byte a row
    if (rawBytes > kDeflateBytesPerByte * int64_t(b.size())) return TooFewBytes(p, b.size());
    p.mostPixels = int64_t(p.width) * p.height;
    static constexpr std::string_view kEnd = "IEND";
    const auto* begin = reinterpret_cast<const char*>(b.data());
    if (std::string_view(begin + 33, b.size() - 33).find(kEnd) == std::string_view::npos)
        return Refuse("is cut short: its PNG data has no end");
    return p;
}

// Walks the marker segments to the frame header and the first scan; the entropy-coded data after
// it holds no FF D9 but the end marker.
Result<DeclaredPicture> Jpeg(std::span<const uint8_t> b) {
    bool haveFrame = false, arithmetic = false;
    int64_t width = 0, height = 0;
    size_t at = 2;
    for (;;) {
        while (at < b.size() && b[at] == 0xFF && at + 1 < b.size() && b[at + 1] == 0xFF) ++at; // fill bytes
        if (at + 4 > b.size() || b[at] != 0xFF) return Incomplete("JPEG");
        const uint8_t marker = b[at + 1];
        const size_t length = Be16(b, at + 2);
        if (length < 2 || at + 2 + length > b.size()) return Incomplete("JPEG");
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && !haveFrame) {
            if (length < 8) return Incomplete("JPEG");
            height = Be16(b, at + 5);
            width = Be16(b, at + 7);
            arithmetic = marker >= 0xC9;
            haveFrame = true;
        }
        at += 2 + length;
        if (marker == 0xDA) break; // start of scan
    }
    if (!haveFrame) return Incomplete("JPEG");
    auto sized = Sized(PictureFormat::Jpeg, width, height, b.size());
    if (!sized) return sized;
    DeclaredPicture p = *sized;
    const int64_t perByte = arithmetic ? kAnyPixelsPerByte : kJpegPixelsPerByte;
    auto bounded = Bounded(p, perByte * int64_t(b.size()), b.size());
    if (!bounded) return bounded;
    const auto* begin = reinterpret_cast<const char*>(b.data());
    if (std::string_view(begin + at, b.size() - at).find("\xFF\xD9") == std::string_view::npos)
        return Refuse("is cut short: its JPEG data has no end");
    return bounded;
}

Result<DeclaredPicture> Gif(std::span<const uint8_t> b) {
    if (b.size() < 10) return Incomplete("GIF");
    auto p = Sized(PictureFormat::Gif, Le16(b, 6), Le16(b, 8), b.size());
    if (!p) return p;
    return Bounded(*p, kGifPixelsPerByte * int64_t(b.size()), b.size());
}

// A decoder would pad a run-length stream that ends early with zeros; its packet headers, walked
// from `at`, must cover all `pixels` with packets that lie wholly within the file.
Result<void> WalkRunLengthPackets(std::span<const uint8_t> b, int64_t at, int64_t pixelBytes, int64_t pixels) {
    const int64_t size = int64_t(b.size());
    int64_t covered = 0;
    while (covered < pixels) {
        int64_t next = size + 1;
        if (at < size) {
            const uint8_t header = b[size_t(at)];
            const int64_t count = (header & 0x7F) + 1;
            next = at + 1 + ((header & 0x80) ? pixelBytes : count * pixelBytes);
            if (next <= size) covered += count;
        }
        if (next > size)
            return Refuse("is cut short: its run-length packets hold " + std::to_string(covered) + " of its " +
                          std::to_string(pixels) + " pixels");
        at = next;
    }
    return {};
}

Result<DeclaredPicture> Tga(std::span<const uint8_t> b) {
    if (b.size() < 18) return Incomplete("TGA");
    const int64_t width = Le16(b, 12), height = Le16(b, 14);
    auto sized = Sized(PictureFormat::Tga, width, height, b.size());
    if (!sized) return sized;
    const DeclaredPicture p = *sized;
    const int64_t pixelBytes = (int64_t(b[16]) + 7) / 8;
    const uint32_t type = b[2];
    const int64_t mapBytes = b[1] == 1 ? int64_t(Le16(b, 5)) * ((int64_t(b[7]) + 7) / 8) : 0;
    if (type >= 9) { // run-length packets: a header byte and one value for up to 128 pixels
        const int64_t payload = std::max<int64_t>(int64_t(b.size()) - 18, 0);
        auto bounded = Bounded(p, 128 * payload / (1 + std::max<int64_t>(pixelBytes, 1)), b.size());
        if (!bounded) return bounded;
        if (auto whole = WalkRunLengthPackets(b, 18 + int64_t(b[0]) + mapBytes, std::max<int64_t>(pixelBytes, 1),
                                              width * height);
            !whole)
            return whole.error();
        return bounded;
    }
    return Uncompressed(p, 18 + int64_t(b[0]) + mapBytes, width * pixelBytes, b.size());
}

// Any other format Qt's plugins read: the size the plugin reads from the header, deflate's bound.
Result<DeclaredPicture> Other(std::span<const uint8_t> b) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) return Refuse(kNotAPicture);
    auto p = Sized(PictureFormat::Other, size.width(), size.height(), b.size());
    if (!p) return p;
    return Bounded(*p, kAnyPixelsPerByte * int64_t(b.size()), b.size());
}

} // namespace

PictureFormat FormatOfPicture(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, "BM")) return PictureFormat::Bmp;
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
    if (StartsWith(bytes, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return PictureFormat::Gif;
    int w = 0, h = 0, channels = 0;
    if (bytes.size() >= 18 && bytes.size() <= size_t(INT32_MAX) &&
        stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels))
        return PictureFormat::Tga;
    return PictureFormat::Other;
}

Result<DeclaredPicture> CheckDeclaredPicture(std::span<const uint8_t> bytes) {
    switch (FormatOfPicture(bytes)) {
    case PictureFormat::Bmp:
        return Bmp(bytes);
    case PictureFormat::Png:
        return Png(bytes);
    case PictureFormat::Jpeg:
        return Jpeg(bytes);
    case PictureFormat::Gif:
        return Gif(bytes);
    case PictureFormat::Tga:
        return Tga(bytes);
    case PictureFormat::Other:
        break;
    }
    return Other(bytes);
}

Result<void> CheckReportedSize(const DeclaredPicture& declared, int width, int height, size_t fileBytes) {
    return CheckSize(declared, width, height, fileBytes);
}

} // namespace orvalis

#pragma once
// Helpers of the texture tests: a private temporary folder, a host that records what it is told,
// palette pictures written to disk and a BMP reader that shares no code with the writer.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

#include "editor/document/EditorHost.h"
#include "shared/testing/TempFolder.h"

namespace orvalis::editor::test {

using orvalis::testing::TempFolder;

struct RecordingHost : EditorHost {
    struct Message {
        std::string text, title;
        MessageIcon icon;
    };
    // Entries stand in call order within each list, but the order between a width and a caption is
    // not recorded.
    std::vector<float> widths;
    std::vector<std::string> captions;
    std::vector<Message> messages;
    int eventRounds = 0;

    void setProgressWidth(float pixels) override { widths.push_back(pixels); }
    void processEvents() override { ++eventRounds; }
    void setCaption(const std::string& caption) override { captions.push_back(caption); }
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
        messages.push_back({text, title, icon});
    }
};

// A picture of one colour, saved in the format the file name's extension names.
inline std::string WritePlainPicture(const std::filesystem::path& file, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(file.string()));
    return file.string();
}

// A 24-bit bottom-up BMP read byte by byte.
struct BmpPicture {
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;
    uint32_t pixelOffset = 0;

    struct Rgb {
        uint8_t r, g, b;
        // Lets the test macros compare whole pixels with ==.
        bool operator==(const Rgb&) const = default;
    };
    // Row s counts from the top while the file stores the bottom row first, and each row is padded
    // to a multiple of 4 bytes (width 5 takes 16 bytes, not 15). In a 256 × 256 picture with
    // offset 54, pixel (0, 0) is at 54 + 255 · 768 = 195894. The caller must keep c and s inside
    // the picture.
    Rgb pixel(int c, int s) const {
        const size_t rowBytes = (size_t(width) * 3 + 3) / 4 * 4;
        const size_t at = pixelOffset + size_t(height - 1 - s) * rowBytes + size_t(c) * 3;
        return {bytes[at + 2], bytes[at + 1], bytes[at]};
    }
};

inline uint32_t LittleEndian(const std::vector<uint8_t>& b, size_t at, int width) {
    uint32_t v = 0;
    // Starts at the highest byte and shifts it up: 36 00 03 00 in hex becomes 0x00030036, or
    // 196662. At most four bytes fit into the result.
    for (int k = width - 1; k >= 0; --k) v = (v << 8) | b[at + size_t(k)];
    return v;
}

inline std::optional<BmpPicture> ReadBmp(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    BmpPicture p;
    p.bytes.resize(size_t(size));
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(p.bytes.data()), std::streamsize(size));
    // 54 bytes are the file header (14) and the basic info header (40), so the field reads below
    // stay inside the buffer.
    if (p.bytes.size() < 54 || p.bytes[0] != 'B' || p.bytes[1] != 'M') return std::nullopt;
    // The length stored in the header must match the real one, so a file that was cut short is
    // rejected.
    if (LittleEndian(p.bytes, 2, 4) != p.bytes.size()) return std::nullopt;
    p.pixelOffset = LittleEndian(p.bytes, 10, 4);
    p.width = int32_t(LittleEndian(p.bytes, 18, 4));
    p.height = int32_t(LittleEndian(p.bytes, 22, 4));
    p.bitsPerPixel = uint16_t(LittleEndian(p.bytes, 28, 2));
    p.compression = LittleEndian(p.bytes, 30, 4);
    const size_t rowBytes = (size_t(p.width) * 3 + 3) / 4 * 4;
    // Testing the signs first matters, as a negative size would wrap around in the unsigned
    // product. Top-down bitmaps, which have a negative height, are rejected here too.
    if (p.width <= 0 || p.height <= 0 || p.pixelOffset + rowBytes * size_t(p.height) > p.bytes.size())
        return std::nullopt;
    return p;
}

} // namespace orvalis::editor::test

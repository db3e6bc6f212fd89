#include "editor/texture/TileFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <vector>

#include "shared/AtomicFile.h"
#include "shared/FileKind.h"
#include "shared/FileLookup.h"
#include "shared/FileName.h"

namespace orvalis::editor {

namespace {

constexpr uint32_t kHeaderBytes = 14 + 40;
constexpr uint32_t kRowBytes = kTileSide * 3; // a multiple of 4: no row padding
constexpr uint32_t kPixelBytes = kRowBytes * kTileSide;

using Header = std::array<uint8_t, kHeaderBytes>;

void PutLittleEndian(Header& bytes, size_t at, uint32_t value, int width) {
    for (int k = 0; k < width; ++k) bytes[at + size_t(k)] = uint8_t(value >> (8 * k));
}

bool HasBitmapExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".bmp";
}

// The 54 bytes before the pixels of every tile file.
const Header& BitmapHeader() {
    static const Header header = [] {
        Header bytes{};
        bytes[0] = 'B';
        bytes[1] = 'M';
        PutLittleEndian(bytes, 2, kHeaderBytes + kPixelBytes, 4); // file size
        PutLittleEndian(bytes, 10, kHeaderBytes, 4);              // pixel data offset
        PutLittleEndian(bytes, 14, 40, 4);                        // info header size
        PutLittleEndian(bytes, 18, kTileSide, 4);                 // width
        PutLittleEndian(bytes, 22, kTileSide, 4);                 // height, positive: bottom-up rows
        PutLittleEndian(bytes, 26, 1, 2);                         // planes
        PutLittleEndian(bytes, 28, 24, 2);                        // bits per pixel
        PutLittleEndian(bytes, 30, 0, 4);                         // no compression
        PutLittleEndian(bytes, 34, kPixelBytes, 4);
        PutLittleEndian(bytes, 38, 2835, 4); // 72 dpi
        PutLittleEndian(bytes, 42, 2835, 4);
        return bytes;
    }();
    return header;
}

// Tiles are replaced atomically but not synced: 256 syncs would cost more than the synthesis,
// and a tile lost with the machine is made again by rendering again. The folder's stale
// temporaries are swept once for all tiles, by PrepareTileFolder.
constexpr AtomicWriteOptions kTileWrite{.sync = false, .sweep = false};

} // namespace

std::string TileFileName(int tileX, int tileY) {
    char name[32];
    std::snprintf(name, sizeof name, "texturemap%02d-%02d.bmp", tileX, tileY);
    return name;
}

bool IsSingleFolderName(std::string_view name) { return IsBareFileName(name); }

std::filesystem::path TileFolder(const std::filesystem::path& programFolder, const std::string& name) {
    const auto tex = FindIgnoringCase(programFolder, "tex");
    if (!tex) return {};
    if (auto existing = FindIgnoringCase(*tex, name)) return *existing;
    return *tex / name;
}

Result<void> PrepareTileFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directory(folder, ec);
        if (ec) return FileSystemError(ec.value(), folder.string());
    }
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return {};
    for (const auto& entry : it) {
        if (entry.is_directory(ec) || !HasBitmapExtension(entry.path())) continue;
        std::filesystem::remove(entry.path(), ec);
    }
    // What a killed render left half written goes too, in one pass rather than one per tile.
    std::vector<std::string> tiles;
    tiles.reserve(size_t(kTilesPerSide * kTilesPerSide));
    for (int x = 0; x < kTilesPerSide; ++x)
        for (int y = 0; y < kTilesPerSide; ++y) tiles.push_back(TileFileName(x, y));
    SweepStaleTemporaries(folder, tiles);
    return {};
}

Result<void> SaveTextureTile(const TexelImage& texels, int tileX, int tileY, const std::filesystem::path& file) {
    static_assert(sizeof(Texel) == 3, "a texel row is a bitmap row");
    // Tile pixel (c, s) is texel (256·X + c, 256·Y + s); the file holds the rows bottom-up. Texels
    // beyond 3999 are the buffer's untouched black.
    std::array<std::string_view, 1 + kTileSide> pieces;
    const auto& header = BitmapHeader();
    pieces[0] = std::string_view(reinterpret_cast<const char*>(header.data()), header.size());
    for (int k = 0; k < kTileSide; ++k) {
        const Texel* row = texels.row(kTileSide * tileY + kTileSide - 1 - k) + kTileSide * tileX;
        pieces[size_t(1 + k)] = std::string_view(reinterpret_cast<const char*>(row), kRowBytes);
    }
    return WriteFileAtomically(file, pieces, kTileWrite);
}

} // namespace orvalis::editor

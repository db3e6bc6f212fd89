#include "editor/texture/TileFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "shared/AtomicFile.h"
#include "shared/FileKind.h"
#include "shared/FileLookup.h"
#include "shared/FileName.h"

namespace orvalis::editor {

namespace {

constexpr uint32_t kHeaderBytes = 14 + 40;
constexpr uint32_t kRowBytes = kTileSide * 3; // a multiple of 4: no row padding
constexpr uint32_t kPixelBytes = kRowBytes * kTileSide;

void PutLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width) {
    for (int k = 0; k < width; ++k) bytes[at + size_t(k)] = uint8_t(value >> (8 * k));
}

bool HasBitmapExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".bmp";
}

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
    return {};
}

TileBitmap::TileBitmap() : bytes_(kHeaderBytes + kPixelBytes, 0) {
    bytes_[0] = 'B';
    bytes_[1] = 'M';
    PutLittleEndian(bytes_, 2, kHeaderBytes + kPixelBytes, 4); // file size
    PutLittleEndian(bytes_, 10, kHeaderBytes, 4);              // pixel data offset
    PutLittleEndian(bytes_, 14, 40, 4);                        // info header size
    PutLittleEndian(bytes_, 18, kTileSide, 4);                 // width
    PutLittleEndian(bytes_, 22, kTileSide, 4);                 // height, positive: bottom-up rows
    PutLittleEndian(bytes_, 26, 1, 2);                         // planes
    PutLittleEndian(bytes_, 28, 24, 2);                        // bits per pixel
    PutLittleEndian(bytes_, 30, 0, 4);                         // no compression
    PutLittleEndian(bytes_, 34, kPixelBytes, 4);
    PutLittleEndian(bytes_, 38, 2835, 4); // 72 dpi
    PutLittleEndian(bytes_, 42, 2835, 4);
}

uint8_t* TileBitmap::bgrRow(int s) { return bytes_.data() + kHeaderBytes + size_t(kTileSide - 1 - s) * kRowBytes; }

Result<void> TileBitmap::SaveTo(const std::filesystem::path& file) const {
    // Written beside the tile and renamed over it, so a render killed meanwhile leaves the old tile
    // or none, never a short one. Not synced: 256 syncs would cost more than the synthesis.
    const std::string_view bytes(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    return WriteFileAtomically(file, bytes, AtomicWriteOptions{.sync = false});
}

} // namespace orvalis::editor

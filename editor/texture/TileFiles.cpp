#include "editor/texture/TileFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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

// ".texturemapXX-YY.PID.bmp": hidden, the writer's own, and a bitmap to the folder's preparation.
std::filesystem::path TemporaryTileName(const std::filesystem::path& file) {
    std::string name = ".";
    name += file.stem().string();
    name += '.';
    name += std::to_string(::getpid());
    name += ".bmp";
    return file.parent_path() / name;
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

void PrepareTileFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) std::filesystem::create_directory(folder, ec);
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return;
    for (const auto& entry : it) {
        if (entry.is_directory(ec) || !HasBitmapExtension(entry.path())) continue;
        std::filesystem::remove(entry.path(), ec);
    }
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

bool TileBitmap::SaveTo(const std::filesystem::path& file) const {
    // Only a file is replaced: a folder, FIFO or device in a tile's place stays as it is.
    if (!CheckFileToWrite(file)) return false;
    // Written beside the tile and renamed over it, so a render killed meanwhile leaves the old tile
    // or none, never a short one; a temporary file a killed render left ends in .bmp, so the next
    // render's preparation deletes it. Not synced: 256 syncs would cost more than the synthesis, and
    // a tile lost with the machine is made again by rendering again.
    const std::filesystem::path temporary = TemporaryTileName(file);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) // left by a killed render of this id
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool written = true;
    for (size_t done = 0; written && done < bytes_.size();) {
        const ssize_t n = ::write(fd, bytes_.data() + done, bytes_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += size_t(n);
    }
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.c_str(), file.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

} // namespace orvalis::editor

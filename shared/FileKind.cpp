#include "shared/FileKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/OneLineText.h"

namespace orvalis {
namespace {

// Closes the descriptor it holds.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

Error AccessError(const std::filesystem::path& path, const std::string& what) {
    return MakeError(ErrorNumber::PathFileAccessError,
                     "Path/File access error: " + OneLineText(path.string()) + " " + what);
}

Error NotFound(const std::filesystem::path& path) {
    return MakeError(ErrorNumber::FileNotFound, "File not found: " + OneLineText(path.string()));
}

FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    return FileKind::Other;
}

Error RefuseKind(const std::filesystem::path& path, FileKind kind) {
    if (kind == FileKind::Folder) return AccessError(path, "is a folder");
    return AccessError(path, "is not a regular file");
}

} // namespace

FileKind KindOfPath(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileKind::Missing;
    return KindOfMode(info.st_mode);
}

Result<void> CheckFileToRead(const std::filesystem::path& path) {
    const FileKind kind = KindOfPath(path);
    if (kind == FileKind::Regular) return {};
    if (kind == FileKind::Missing) return NotFound(path);
    return RefuseKind(path, kind);
}

Result<void> CheckFileToWrite(const std::filesystem::path& path) {
    const FileKind kind = KindOfPath(path);
    if (kind == FileKind::Regular || kind == FileKind::Missing) return {};
    return RefuseKind(path, kind);
}

Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return NotFound(path);
        return AccessError(path, std::string("(") + std::strerror(errno) + ")");
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return AccessError(path, std::string("(") + std::strerror(errno) + ")");
    if (!S_ISREG(info.st_mode)) return RefuseKind(path, KindOfMode(info.st_mode));
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > maxBytes) return AccessError(path, "is larger than " + std::to_string(maxBytes) + " bytes");

    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return AccessError(path, std::string("(") + std::strerror(errno) + ")");
        if (got == 0) break; // cut short while it was read: what is there is what the file holds
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace orvalis

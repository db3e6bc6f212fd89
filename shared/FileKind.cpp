/*
 * Tells what kind of thing a path names, and reads or appends to regular files through raw POSIX
 * descriptors. The path checks use stat before any open; the opening routines test again with
 * fstat on the descriptor they hold, so the answer concerns the very file being read or written.
 * Both readers share one opener, take the size once and hand it to one read loop. Failures come
 * back as Error values, with path text made fit for one line first.
 */
#include "shared/FileKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "shared/OneLineText.h"

namespace orvalis {
namespace {

Error AccessError(const std::filesystem::path& path, const std::string& what) {
    return MakeError(ErrorNumber::PathFileAccessError,
                     "Path/File access error: " + OneLineText(path.string()) + " " + what);
}

Error NotFound(const std::filesystem::path& path) {
    return MakeError(ErrorNumber::FileNotFound, "File not found: " + OneLineText(path.string()));
}

// The mode comes from stat or fstat, which follow links, so a link shows up as whatever it leads
// to.
FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    return FileKind::Other;
}

Error RefuseKind(const std::filesystem::path& path, FileKind kind) {
    if (kind == FileKind::Folder) return AccessError(path, "is a folder");
    return AccessError(path, "is not a regular file");
}

// Reads errno, so call it straight after the failed call, before anything else can change errno.
Error ReadFailure(const std::filesystem::path& path) {
    return AccessError(path, std::string("(") + std::strerror(errno) + ")");
}

// Reads up to `count` bytes from `fd` at its current offset; fewer when the file ends first.
Result<std::string> ReadUpTo(int fd, const std::filesystem::path& path, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    // read may return less than asked. For a count of 10, a first read of 6 leaves filled at 6 and
    // the next one asks for 4.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        // A signal came before any byte was read, so the same request is simply repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ReadFailure(path);
        if (got == 0) break; // cut short while it was read: what is there is what the file holds
        filled += static_cast<std::size_t>(got);
    }
    // Cuts off the zero bytes that were never filled when the file ended early.
    bytes.resize(filled);
    return bytes;
}

std::uintmax_t SizeOfOpen(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

} // namespace

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

Error FileSystemError(int code, const std::string& outsideWhat) {
    const std::string what = OneLineText(outsideWhat);
    // Copied into a string because a later strerror call may overwrite the text it returned.
    const std::string reason = std::strerror(code);
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return MakeError(ErrorNumber::PathNotFound, "Path not found: " + what + " (" + reason + ")");
    // A full device, a used-up quota and the file size limit all read as "Disk full".
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return MakeError(ErrorNumber::DiskFull, "Disk full: " + what + " (" + reason + ")");
    default:
        return MakeError(ErrorNumber::PathFileAccessError, "Path/File access error: " + what + " (" + reason + ")");
    }
}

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
    // KindOfPath calls every stat failure Missing, so a path in an unreachable folder passes here;
    // in AppendToRegularFile the open that follows then reports the system's reason.
    if (kind == FileKind::Regular || kind == FileKind::Missing) return {};
    return RefuseKind(path, kind);
}

Result<void> CheckReplaceable(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    // The bits are tested as well because access grants root writing even to mode 0444. With mode
    // 0464 the group bit passes the first test and access decides for the current user.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
        return AccessError(path, "is read-only");
    return {};
}

Result<FileDescriptor> OpenRegularFileToRead(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return NotFound(path);
        return ReadFailure(path);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return ReadFailure(path);
    // A folder opens read-only without error, so it is this test and not the open that refuses it.
    if (!S_ISREG(info.st_mode)) return RefuseKind(path, KindOfMode(info.st_mode));
    // Reads of a regular file never wait; later readers get the ordinary blocking descriptor.
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    auto file = OpenRegularFileToRead(path);
    if (!file) return file.error();
    const std::uintmax_t size = SizeOfOpen(file->get());
    // A file over the limit is refused before any byte is read, whereas ReadRegularFileFrom cuts
    // its result to the limit.
    if (size > maxBytes) return AccessError(path, "is larger than " + std::to_string(maxBytes) + " bytes");
    return ReadUpTo(file->get(), path, static_cast<std::size_t>(size));
}

Result<std::string> ReadRegularFileFrom(const std::filesystem::path& path, std::uintmax_t from,
                                        std::uintmax_t maxBytes) {
    auto file = OpenRegularFileToRead(path);
    if (!file) return file.error();
    const std::uintmax_t size = SizeOfOpen(file->get());
    // Nothing new past `from` is a success with an empty string. This also keeps size - from below
    // from wrapping around.
    if (from >= size) return std::string();
    if (::lseek(file->get(), static_cast<off_t>(from), SEEK_SET) < 0) return ReadFailure(path);
    // With size 100, from 40 and maxBytes 50 this reads min(60, 50) = 50 bytes, those at 40 to 89.
    return ReadUpTo(file->get(), path, static_cast<std::size_t>(std::min(size - from, maxBytes)));
}

Result<void> AppendToRegularFile(const std::filesystem::path& path, std::string_view bytes) {
    // Checked before the open so that a folder gets its own message instead of the system's text
    // for a failed open.
    if (auto writable = CheckFileToWrite(path); !writable) return writable;
    // O_NONBLOCK: a FIFO put there after the check must not stall the open; it is refused below.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    if (file.get() < 0) return FileSystemError(errno, path.string());
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return FileSystemError(errno, path.string());
    if (!S_ISREG(info.st_mode)) return RefuseKind(path, KindOfMode(info.st_mode));
    // write may take only part of the bytes; the rest goes in the next round. With no bytes at all
    // the file is still created.
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileSystemError(errno, path.string());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // Closed by hand because some file systems report a failed write only at close. Releasing
    // first keeps the destructor from closing the same number again.
    if (::close(file.release()) != 0) return FileSystemError(errno, path.string());
    return {};
}

} // namespace orvalis

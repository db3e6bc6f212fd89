#pragma once
// Checks made before a path is read or written, so that a FIFO, a device node or a folder named
// where a regular file belongs is refused at once, instead of blocking a read, reading without end,
// or being replaced by a regular file when something is saved over it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "shared/Result.h"

namespace orvalis {

enum class FileKind { Missing, Regular, Folder, Other };

// What `path` names once links are followed; a dangling link is Missing.
FileKind KindOfPath(const std::filesystem::path& path);

// Ok when `path` names a regular file (links followed). Otherwise "File not found: PATH",
// "Path/File access error: PATH is a folder" or "... is not a regular file".
Result<void> CheckFileToRead(const std::filesystem::path& path);

// Ok when `path` is missing or names a regular file, so that writing there makes or replaces a
// file and nothing else; a folder, device, FIFO or socket, or a link to one, is refused.
Result<void> CheckFileToWrite(const std::filesystem::path& path);

// Ok when nothing is at `path` or the file there may be replaced: one marked read-only (no write
// permission bit at all, which holds for root as well) or not writable by this user is refused,
// since putting a new file in its place by renaming would bypass its permissions.
Result<void> CheckReplaceable(const std::filesystem::path& path);

// Reads a whole regular file of at most `maxBytes`. The file is opened without blocking and checked
// on the open descriptor, so a FIFO put in its place after a check cannot stall the read; a file
// that grows while it is read is read as far as the size it had when it was opened.
Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

// A failed system call on `what` as the error users see: "Path not found: ...", "Disk full: ..."
// or "Path/File access error: ...", each followed by the system's reason in brackets.
Error FileSystemError(int code, const std::string& what);

// An open file descriptor, closed with the object unless released to a new owner.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Opens a regular file for reading, refusing anything else as CheckFileToRead does, without ever
// waiting on a FIFO; for readers that take a descriptor (the zip reader) or read only a part.
Result<FileDescriptor> OpenRegularFileToRead(const std::filesystem::path& path);

// The bytes of a regular file from byte `from` to its end, at most `maxBytes` of them (the first
// ones); for reading back what was appended to a log.
Result<std::string> ReadRegularFileFrom(const std::filesystem::path& path, std::uintmax_t from,
                                        std::uintmax_t maxBytes);

// Appends `bytes` to the regular file at `path`, creating it when missing. A folder, device, FIFO
// or socket there (or a link to one) is refused and left as it is; errors name the path and the
// system's reason ("Disk full: ... (No space left on device)").
Result<void> AppendToRegularFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace orvalis

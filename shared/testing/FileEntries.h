#pragma once
// Things that are not regular files, made where a test expects one: FIFOs, device nodes, folders,
// links to FIFOs, and read-only files, with a check that they are still there as they were made.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "shared/testing/TempFolder.h"

namespace orvalis::testing {

enum class FileEntry { None, Fifo, Device, Folder, LinkToFifo, ReadOnlyFile };

inline constexpr const char* kReadOnlyFileText = "an older file";

// Replaces anything at `path`. False when this machine does not let the test make the entry (a
// device node needs privileges); the caller skips then.
inline bool MakeFileEntry(const std::filesystem::path& path, FileEntry entry) {
    if (entry == FileEntry::None) return true;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    switch (entry) {
    case FileEntry::None:
        return true;
    case FileEntry::Fifo:
        return ::mkfifo(path.c_str(), 0600) == 0;
    case FileEntry::Device:
        return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; // a zero device
    case FileEntry::Folder:
        return std::filesystem::create_directory(path);
    case FileEntry::LinkToFifo:
        std::filesystem::create_symlink(path.string() + ".target", path);
        return ::mkfifo((path.string() + ".target").c_str(), 0600) == 0;
    case FileEntry::ReadOnlyFile:
        WriteBytes(path, kReadOnlyFileText);
        return ::chmod(path.c_str(), 0444) == 0;
    }
    return false;
}

// True when `path` is still the entry MakeFileEntry made (a read-only file with its old bytes).
inline bool IsFileEntry(const std::filesystem::path& path, FileEntry entry) {
    struct stat info {};
    if (entry == FileEntry::None) return true;
    if (::lstat(path.c_str(), &info) != 0) return false;
    switch (entry) {
    case FileEntry::None:
        return true;
    case FileEntry::Fifo:
        return S_ISFIFO(info.st_mode);
    case FileEntry::Device:
        return S_ISCHR(info.st_mode);
    case FileEntry::Folder:
        return S_ISDIR(info.st_mode);
    case FileEntry::LinkToFifo:
        return S_ISLNK(info.st_mode) && std::filesystem::is_fifo(path);
    case FileEntry::ReadOnlyFile:
        return S_ISREG(info.st_mode) && ReadBytes(path) == kReadOnlyFileText;
    }
    return false;
}

} // namespace orvalis::testing

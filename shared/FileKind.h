#pragma once
// Checks made before a path is read or written, so that a FIFO, a device node or a folder named
// where a regular file belongs is refused at once, instead of blocking a read, reading without end,
// or being replaced by a regular file when something is saved over it.
#include <cstdint>
#include <filesystem>
#include <string>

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

// Reads a whole regular file of at most `maxBytes`. The file is opened without blocking and checked
// on the open descriptor, so a FIFO put in its place after a check cannot stall the read; a file
// that grows while it is read is read as far as the size it had when it was opened.
Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

} // namespace orvalis

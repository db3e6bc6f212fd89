#pragma once
// Log.txt and Profiler.txt are only ever appended to: every call opens the file (creating it),
// writes its lines in the 8-bit code page with CR LF endings and closes it again, so each line is
// on disk when the call returns.
#include <filesystem>
#include <string>
#include <vector>

namespace orvalis::viewer {

// Throws RuntimeError (ErrorNumber::PathFileAccessError, "Path/File access error", or DiskFull,
// "Disk full") when the file cannot be opened or written, or is not a regular file; its detail names
// the file and the system's reason.
void AppendLinesToFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

} // namespace orvalis::viewer

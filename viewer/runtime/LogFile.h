#pragma once
// Log.txt and Profiler.txt are only ever appended to: every call opens the file (creating it),
// writes its lines in the 8-bit code page with CR LF endings and closes it again, so each line is
// on disk when the call returns.
#include <filesystem>
#include <string>
#include <vector>

namespace orvalis::viewer {

// Throws RuntimeError (ErrorNumber::PathFileAccessError, "Path/File access error") when the file cannot be
// opened or written.
void AppendLinesToFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

} // namespace orvalis::viewer

#include "viewer/runtime/LogFile.h"

#include "shared/FileKind.h"
#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/TextEncoding.h"

namespace orvalis::viewer {

void AppendLinesToFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += Utf8ToWindows1252(line) + "\r\n";
    // A device, FIFO or folder named Log.txt is refused and left alone, never read or grown.
    auto appended = AppendToRegularFile(file, bytes);
    if (appended) return;
    // The error lines keep the runtime's own texts; what the system said travels as the detail.
    if (appended.error().number == ErrorNumber::DiskFull)
        throw RuntimeError(MakeError(ErrorNumber::DiskFull, "Disk full"), appended.error().description);
    throw RuntimeError(MakeError(ErrorNumber::PathFileAccessError, "Path/File access error"),
                       appended.error().description);
}

} // namespace orvalis::viewer

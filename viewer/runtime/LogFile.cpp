#include "viewer/runtime/LogFile.h"

#include <fstream>

#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/TextEncoding.h"

namespace orvalis::viewer {

void AppendLinesToFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += Utf8ToWindows1252(line) + "\r\n";
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) throw RuntimeError(ErrorNumber::PathFileAccessError, "Path/File access error");
}

} // namespace orvalis::viewer

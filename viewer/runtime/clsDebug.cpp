#include "viewer/runtime/clsDebug.h"

#include <cstdio>

#include "viewer/runtime/LocalTime.h"
#include "viewer/runtime/LogFile.h"
#include "viewer/runtime/ResultText.h"
#include "viewer/runtime/RuntimeError.h"

namespace orvalis::viewer {

clsDebug::clsDebug(std::filesystem::path programFolder, DebugHooks hooks)
    : programFolder_(std::move(programFolder)), hooks_(std::move(hooks)), profiler_(hooks_.clock) {}

void clsDebug::SetDirect3DErrorText(std::function<std::string(int32_t)> textOfResult) {
    direct3DErrorText_ = std::move(textOfResult);
}

std::string clsDebug::Direct3DError(int32_t errorNumber) const {
    // Runtime errors (a missing file, an index out of range) reach the same error lines as
    // graphics results; the two numberings do not overlap.
    if (std::string text = RuntimeErrorText(errorNumber); !text.empty()) return text;
    if (direct3DErrorText_) return direct3DErrorText_(errorNumber);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "Graphics result 0x%08X", static_cast<unsigned>(errorNumber));
    return buffer;
}

std::string clsDebug::NowText() const {
    return hooks_.localDateTimeText ? hooks_.localDateTimeText() : LocalDateTimeText();
}

void clsDebug::AppendToLog(const std::vector<std::string>& lines) {
    try {
        AppendLinesToFile(LogFilePath(), lines);
    } catch (const RuntimeError& failure) {
        lastLogFailure_ = failure.detail().empty() ? failure.error().description : failure.detail();
        throw;
    }
}

void clsDebug::INITLOGFILE() {
    AppendToLog({"  ", "#===========================================#", "Orvalis Log file, opened:  " + NowText()});
}

void clsDebug::WriteToLog(const std::string& text) {
    AppendToLog({text});
    if (hooks_.lineWritten) hooks_.lineWritten(text);
    // The file is closed by now, so a handler that logs from here is safe.
    if (hooks_.processEvents) hooks_.processEvents();
}

void clsDebug::CLOSELOGFILE() {
    WriteToLog("#===========================================#");
    WriteToLog("   ");
}

void clsDebug::CloseProfiler() { AppendLinesToFile(ProfilerFilePath(), profiler_.CloseProfiler(NowText())); }

} // namespace orvalis::viewer

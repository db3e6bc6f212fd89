#pragma once
// The viewer's debug object: the log file Log.txt, the text of a graphics result code and the
// section profiler with its report in Profiler.txt, all in the program folder given at creation.
// Failures to write a file are raised to the caller as RuntimeError.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "viewer/runtime/Profiler.h"

namespace orvalis::viewer {

struct DebugHooks {
    std::function<void()> processEvents;                 // run by WriteToLog after the file is closed
    std::function<void(const std::string&)> lineWritten; // told each WriteToLog line, after it is written
    std::function<std::string()> localDateTimeText;      // banner and report time; LocalDateTimeText by default
    ProfilerClock clock = ProfilerClock::Monotonic();
};

class clsDebug {
  public:
    explicit clsDebug(std::filesystem::path programFolder, DebugHooks hooks = {});

    // The render layer registers the text function of its graphics library; until then a text
    // naming the code is returned.
    void SetDirect3DErrorText(std::function<std::string(int32_t)> textOfResult);
    std::string Direct3DError(int32_t errorNumber) const;

    void INITLOGFILE();
    void WriteToLog(const std::string& text);
    void CLOSELOGFILE();

    void InitialiseProfiler() { profiler_.InitialiseProfiler(); }
    void ResetCallsPerFrame() { profiler_.ResetCallsPerFrame(); }
    void BeginProfiler(int32_t slot, const std::string& name) { profiler_.BeginProfiler(slot, name); }
    void EndProfiler(int32_t slot) { profiler_.EndProfiler(slot); }
    void CloseProfiler();

    const SectionProfiler& Profiler() const { return profiler_; }
    std::filesystem::path LogFilePath() const { return programFolder_ / "Log.txt"; }
    std::filesystem::path ProfilerFilePath() const { return programFolder_ / "Profiler.txt"; }
    // Why the latest log line that could not be written failed (file and system reason); empty
    // while every line has been written. Callers without a log to read, like the snapshot, say it.
    const std::string& LastLogFailure() const { return lastLogFailure_; }

  private:
    std::string NowText() const;
    void AppendToLog(const std::vector<std::string>& lines);

    std::filesystem::path programFolder_;
    DebugHooks hooks_;
    std::function<std::string(int32_t)> direct3DErrorText_;
    SectionProfiler profiler_;
    std::string lastLogFailure_;
};

} // namespace orvalis::viewer

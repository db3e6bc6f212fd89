#pragma once
// The snapshot mode: the real engine with the options the setup window would hand over, a number
// of frames of Render, and the last presented frame written as a PNG.
#include <filesystem>
#include <string>
#include <vector>

#include "viewer/setup/HardwareSection.h"
#include "viewer/snapshot/SnapshotOptions.h"

namespace orvalis::viewer {

struct SnapshotOutcome {
    bool written = false;
    // The lines this run wrote to Log.txt that report an error, in order.
    std::vector<std::string> errorLines;
    // A failure before the log was opened (no device, no landscape, an unwritable picture).
    std::string problem;
};

// Runs on the calling thread; a QGuiApplication must exist. Log.txt is the program folder's.
SnapshotOutcome RunSnapshot(const SnapshotOptions& options, const HardwareSection& hardware,
                            const std::filesystem::path& programFolder);

// `Orvalis --help` and `Orvalis --snapshot ...`: creates the application, runs and reports.
// Exit status 0 when the picture was written, 1 when the run failed, 2 for an unusable command line.
int RunSnapshotCommandLine(int argc, char** argv);

} // namespace orvalis::viewer

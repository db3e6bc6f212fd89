#pragma once
// The snapshot mode: the real engine with the options the setup window would hand over, a number
// of frames of Render, and the last presented frame written as a picture (PNG, JPEG, ... by its name).
#include <QByteArray>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/Result.h"
#include "viewer/setup/HardwareSection.h"
#include "viewer/snapshot/SnapshotOptions.h"

namespace orvalis::viewer {

struct SnapshotOutcome {
    bool written = false;
    // The lines this run wrote to Log.txt that report an error, in order.
    std::vector<std::string> errorLines;
    // A failure before the log was opened (no device, no landscape, an unwritable picture), or a
    // log that could not be written.
    std::string problem;
    // The problem is the command line's: a --set value the setup window could not show.
    bool usage = false;
};

// The format a picture named `output` is written in, by its extension (png without one); an
// extension no image writer knows is refused, naming those there are.
Result<QByteArray> SnapshotPictureFormat(const std::filesystem::path& output);

// Ok when Log.txt can be appended to (it is made when missing); otherwise why not.
Result<void> CheckLogWritable(const std::filesystem::path& log);

// Runs on the calling thread; a QGuiApplication must exist. Log.txt is the program folder's. The
// picture's path is checked and opened before anything is rendered.
SnapshotOutcome RunSnapshot(const SnapshotOptions& options, const HardwareSection& hardware,
                            const std::filesystem::path& programFolder);

// `Orvalis --help` and `Orvalis --snapshot ...`: creates the application, runs and reports.
// Exit status 0 when the picture was written, 1 when the run failed, 2 for an unusable command line.
int RunSnapshotCommandLine(int argc, char** argv);

} // namespace orvalis::viewer

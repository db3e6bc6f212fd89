// `Orvalis --help` and `Orvalis --snapshot ...`.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "shared/ProgramFolderChoice.h"
#include "viewer/snapshot/ConfigurationOverrides.h"
#include "viewer/snapshot/SnapshotHardware.h"
#include "viewer/snapshot/SnapshotRun.h"

namespace orvalis::viewer {

namespace {
constexpr int kRunFailed = 1;
// For whatever the caller can mend by typing a different command; kRunFailed covers the machine,
// the folder and the rendering.
constexpr int kUsageError = 2;

const char* const kNoDisplay = "Orvalis: the snapshot draws with OpenGL and needs a display, and there is none.\n"
                               "Run it under a private X server:\n"
                               "  xvfb-run -a -s \"-screen 0 1280x1024x24\" Orvalis --snapshot out.png\n";

// A variable that is set but empty counts as absent.
bool HaveDisplayVariable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// Qt's platforms without a window system cannot make an OpenGL context.
bool PlatformCanDraw() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal" && platform != "vnc";
}
} // namespace

// Checks run from cheap to costly, so a bad command line is refused before a display is opened and
// a missing display is reported before the hardware is probed. The picture's path is the only
// thing a snapshot prints on standard output.
int RunSnapshotCommandLine(int argc, char** argv) {
    auto options = ParseSnapshotArguments(argc, argv);
    if (!options) {
        std::fprintf(stderr, "Orvalis: %s\n\n%s", options.error().description.c_str(), ViewerUsage().c_str());
        return kUsageError;
    }
    // Answered ahead of the display checks, so the help also works on a machine without a screen.
    if (options->help) {
        std::fputs(ViewerUsage().c_str(), stdout);
        return 0;
    }
    // A trial run on default choices whose result is dropped: it only finds a bad key or value
    // early. RunSnapshot still receives the settings through the options.
    if (auto settings = ApplyConfigurationSettings(Configuration{}, options->settings); !settings) {
        std::fprintf(stderr, "Orvalis: %s\n", settings.error().description.c_str());
        return kUsageError;
    }
    // QGuiApplication ends the process itself when it cannot reach a display, so this has to be
    // tested before it is constructed. A platform named in QT_QPA_PLATFORM skips the test, and
    // PlatformCanDraw judges it afterwards.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((!platform || !*platform) && !HaveDisplayVariable()) {
        std::fputs(kNoDisplay, stderr);
        return kRunFailed;
    }
    // Qt is shown only the program's name, so it does not interpret the snapshot's options. It
    // keeps a reference to this count, which therefore has to outlive app.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (!PlatformCanDraw()) {
        std::fputs(kNoDisplay, stderr);
        return kRunFailed;
    }
    if (auto format = SnapshotPictureFormat(options->output); !format) {
        std::fprintf(stderr, "Orvalis: %s\n", format.error().description.c_str());
        return kUsageError;
    }
    const std::optional<std::filesystem::path> chosenFolder = RunningProgramFolder("Orvalis");
    if (!chosenFolder) return kProgramFolderSetUpFailed;
    const std::filesystem::path& folder = *chosenFolder;
    // The hardware probe logs too: a log that cannot take its lines is said before it runs.
    if (auto log = CheckLogWritable(folder / "Log.txt"); !log) {
        std::fprintf(stderr, "Orvalis: %s\n", log.error().description.c_str());
        return kRunFailed;
    }
    const SnapshotOutcome outcome = RunSnapshot(*options, SnapshotHardware(folder), folder);
    // Once the picture is written the status is 0, even with a problem to mention; that goes to
    // standard error and leaves the path alone on standard output.
    if (outcome.written) {
        if (!outcome.problem.empty()) std::fprintf(stderr, "Orvalis: %s\n", outcome.problem.c_str());
        std::printf("%s\n", options->output.string().c_str());
        return 0;
    }
    for (const std::string& line : outcome.errorLines) std::fprintf(stderr, "%s\n", line.c_str());
    if (!outcome.problem.empty()) std::fprintf(stderr, "Orvalis: %s\n", outcome.problem.c_str());
    if (outcome.usage) return kUsageError;
    // Neither list nor problem said anything, so this line keeps the failure from being silent.
    if (outcome.errorLines.empty() && outcome.problem.empty())
        std::fprintf(stderr, "Orvalis: the snapshot failed; see %s\n", (folder / "Log.txt").c_str());
    return kRunFailed;
}

} // namespace orvalis::viewer

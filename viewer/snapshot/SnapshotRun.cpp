#include "viewer/snapshot/SnapshotRun.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "shared/AtomicFile.h"
#include "shared/FileKind.h"
#include "shared/OneLineText.h"
#include "shared/pictures/PictureEncoding.h"
#include "viewer/app/CycleLoading.h"
#include "viewer/app/TickCount.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/FrameLoop.h"
#include "viewer/runtime/ResultText.h"
#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/setup/Configuration.h"
#include "viewer/setup/SetupLists.h"
#include "viewer/snapshot/ConfigurationOverrides.h"
#include "viewer/world/Camera.h"

namespace orvalis::viewer {

namespace {
constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;

// A step that reported failure and has logged its own line.
struct StepFailed {};

bool IsErrorLine(const std::string& line) {
    return line.rfind("Error", 0) == 0 || line.rfind("error", 0) == 0 || line.rfind("An Error", 0) == 0 ||
           line.rfind("Err: ", 0) == 0;
}

// Far more than one run writes; a log read back is never held beyond this.
constexpr std::uintmax_t kMaxLogReadBack = 16u << 20;

// The lines appended to the log after byte `from`; none when it cannot be read back (a device or
// FIFO in its place was refused by the writes already).
std::vector<std::string> LogLinesAfter(const std::filesystem::path& log, std::uintmax_t from) {
    std::vector<std::string> lines;
    auto bytes = ReadRegularFileFrom(log, from, kMaxLogReadBack);
    if (!bytes) return lines;
    std::istringstream in(std::move(*bytes));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::uintmax_t SizeOf(const std::filesystem::path& file) {
    if (KindOfPath(file) != FileKind::Regular) return 0;
    std::error_code fault;
    const auto size = std::filesystem::file_size(file, fault);
    return fault ? 0 : size;
}

// The picture file, checked before anything is rendered so that a path it cannot be written to is
// reported at once; written whole by the atomic writer once a picture was taken.
class PictureFile {
  public:
    explicit PictureFile(const std::filesystem::path& path) : path_(path) {}

    Result<void> Open() {
        if (auto kind = CheckFileToWrite(path_); !kind) return kind;
        // Honoured as a package save honours it: a read-only picture is not replaced.
        if (auto replaceable = CheckReplaceable(path_); !replaceable) return replaceable;
        auto format = SnapshotPictureFormat(path_);
        if (!format) return format.error();
        format_ = *format;
        const std::filesystem::path folder = path_.has_parent_path() ? path_.parent_path() : ".";
        if (KindOfPath(folder) != FileKind::Folder)
            return MakeError(ErrorNumber::PathNotFound,
                             "cannot write " + OneLineText(path_.string()) + ": " + std::strerror(ENOENT));
        return {};
    }

    Result<void> Write(const QImage& image) {
        if (image.isNull()) return MakeError(ErrorNumber::Unnumbered, "the engine presented no frame to take");
        auto encoded = EncodePicture(image, format_.constData(), path_.string());
        if (!encoded) return encoded.error();
        return WriteFileAtomically(path_, *encoded);
    }

  private:
    std::filesystem::path path_;
    QByteArray format_;
};

// One cycle of the viewer's main module with the setup window's choices already made, a fixed
// number of frames instead of the Escape key, and the picture taken before shut-down.
class SnapshotCycle {
  public:
    SnapshotCycle(const SnapshotOptions& options, const std::filesystem::path& folder) : options_(options) {
        const QSize size =
            options.size ? QSize(options.size->first, options.size->second) : QSize(kDefaultWidth, kDefaultHeight);
        engine_ = std::make_unique<clsGraphics>(state_, folder, RenderTarget{nullptr, size});
        DebugHooks hooks;
        hooks.processEvents = [] { QCoreApplication::processEvents(); };
        CreateCycleServices(state_, folder, std::move(hooks));
    }

    clsGraphics& Engine() { return *engine_; }
    const std::string& LogFailure() const { return state_.Debug->LastLogFailure(); }

    // The picture on success; an error line has been logged otherwise.
    std::optional<QImage> Run() {
        try {
            return RunThreeDView();
        } catch (const StepFailed&) {
            ErrorPath(0, "");
        } catch (...) {
            const Error error = ErrorFromException(std::current_exception());
            ErrorPath(error.number, error.description.empty() ? RuntimeErrorText(error.number) : error.description);
        }
        return std::nullopt;
    }

  private:
    QImage RunThreeDView() {
        if (!LoadCycleWorld(*engine_, state_)) throw StepFailed{};
        clsDebug& debug = *state_.Debug;

        StartFrameLoop(state_);
        debug.WriteToLog("Entering Main Game Loop");
        PlaceFirstFrameCamera(*engine_, state_);
        if (options_.camera) PlaceCamera(*options_.camera);
        for (int32_t frame = 0; frame < options_.frames; ++frame) {
            (void)engine_->Render();
            CountFrame(state_, GetTickCount(), [] { return GetTickCount(); });
            QCoreApplication::processEvents();
        }
        QImage picture = engine_->D3DDevice->ReadPresentedImage();

        debug.WriteToLog("Cleaning Up Class Interfaces");
        if (!engine_->TerminateGraphicsEngine()) throw StepFailed{};
        engine_.reset();
        ReleaseCycleMaths(state_);
        debug.WriteToLog("Clean Up Complete. Shut down successful");
        debug.CLOSELOGFILE();
        return picture;
    }

    // As the arrow keys leave it: the target where asked, the eye 4 units behind, both above the ground.
    void PlaceCamera(const SnapshotCamera& camera) {
        CameraPose pose = engine_->Camera();
        PlaceCameraTarget(pose, *state_.Maths, camera.x, camera.z, camera.heading, camera.height);
        engine_->SetCamera(pose);
        engine_->UpdateCamera();
    }

    void ErrorPath(int32_t number, const std::string& description) {
        LogLine("Error Detected inside main control module: " + std::to_string(number) + ", " + description);
        if (engine_) (void)engine_->TerminateGraphicsEngine();
        engine_.reset();
        ReleaseCycleMaths(state_);
    }

    void LogLine(const std::string& text) {
        try {
            state_.Debug->WriteToLog(text);
        } catch (...) {
            // An unwritable log: the failure is still reported on standard error.
        }
    }

    const SnapshotOptions& options_;
    ViewerState state_;
    std::unique_ptr<clsGraphics> engine_;
};
} // namespace

Result<QByteArray> SnapshotPictureFormat(const std::filesystem::path& output) {
    const QByteArray suffix = QByteArray::fromStdString(output.extension().string()).mid(1).toLower();
    if (suffix.isEmpty()) return QByteArray("png");
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    if (formats.contains(suffix)) return suffix;
    return MakeError(ErrorNumber::Unnumbered, "--snapshot: no picture format is named ." +
                                                  OneLineText(suffix.toStdString()) + " (" +
                                                  OneLineText(output.filename().string()) + "); the formats are " +
                                                  formats.join(", ").toStdString());
}

Result<void> CheckLogWritable(const std::filesystem::path& log) {
    // Appending nothing makes the file, and refuses a folder, device or FIFO there, before anything runs.
    if (auto appended = AppendToRegularFile(log, {}); !appended)
        return MakeError(appended.error().number, "Log.txt cannot be written: " + appended.error().description);
    return {};
}

SnapshotOutcome RunSnapshot(const SnapshotOptions& options, const HardwareSection& hardware,
                            const std::filesystem::path& programFolder) {
    SnapshotOutcome outcome;
    auto configuration = ApplyConfigurationSettings(Configuration{}, options.settings);
    if (!configuration) {
        outcome.problem = configuration.error().description;
        outcome.usage = true;
        return outcome;
    }
    const SetupChoices choices = BuildSetupChoices(configuration->Renderer, hardware, programFolder);
    if (auto lines = CheckOverriddenLines(*configuration, options.settings, choices); !lines) {
        outcome.problem = "--set: " + lines.error().description;
        outcome.usage = true;
        return outcome;
    }
    const auto log = programFolder / "Log.txt";
    if (auto writable = CheckLogWritable(log); !writable) {
        outcome.problem = writable.error().description;
        return outcome;
    }
    PictureFile pictureFile(options.output);
    if (auto opened = pictureFile.Open(); !opened) {
        outcome.problem = opened.error().description;
        return outcome;
    }
    SnapshotCycle cycle(options, programFolder);
    clsGraphics& engine = cycle.Engine();
    auto handed = HandOverOptions(*configuration, choices);
    if (!handed && !options.landscape) {
        outcome.problem = handed.error().description;
        return outcome;
    }
    EngineOptions chosen = handed ? std::move(*handed) : EngineOptions{};
    // The picture is a window's client area, whatever mode the first start would choose.
    const QSize size =
        options.size ? QSize(options.size->first, options.size->second) : QSize(kDefaultWidth, kDefaultHeight);
    chosen.OPT_bWindowed = true;
    chosen.OPT_lWidth = size.width();
    chosen.OPT_lHeight = size.height();
    if (options.landscape) chosen.OPT_LandscapeFile = std::filesystem::absolute(*options.landscape).string();
    engine.SetOptions(std::move(chosen));

    const std::uintmax_t logStart = SizeOf(log);
    const std::optional<QImage> picture = cycle.Run();
    for (const std::string& line : LogLinesAfter(log, logStart))
        if (IsErrorLine(line)) outcome.errorLines.push_back(line);
    if (const std::string& failure = cycle.LogFailure(); !failure.empty())
        outcome.problem = "Log.txt could not be written: " + failure;
    if (!picture) return outcome;
    if (auto written = pictureFile.Write(*picture); !written) {
        outcome.problem = written.error().description;
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

} // namespace orvalis::viewer

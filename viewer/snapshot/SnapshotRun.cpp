#include "viewer/snapshot/SnapshotRun.h"

#include <QCoreApplication>
#include <QImage>
#include <QSaveFile>

#include <fstream>

#include "viewer/app/CycleLoading.h"
#include "viewer/app/TickCount.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/FrameLoop.h"
#include "viewer/runtime/ResultText.h"
#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/setup/Configuration.h"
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

// The lines appended to the log after byte `from`.
std::vector<std::string> LogLinesAfter(const std::filesystem::path& log, std::uintmax_t from) {
    std::ifstream in(log, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::uintmax_t SizeOf(const std::filesystem::path& file) {
    std::error_code fault;
    const auto size = std::filesystem::file_size(file, fault);
    return fault ? 0 : size;
}

Result<void> WritePng(const QImage& image, const std::filesystem::path& path) {
    if (image.isNull()) return MakeError(0, "the engine presented no frame to take");
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return MakeError(0, "cannot write " + path.string() + ": " + file.errorString().toStdString());
    return {};
}

// One cycle of the viewer's main module with the setup window's choices already made, a fixed
// number of frames instead of the Escape key, and the picture taken before shut-down.
class SnapshotCycle {
  public:
    SnapshotCycle(const SnapshotOptions& options, const std::filesystem::path& folder) : options_(options) {
        const QSize size = options.size ? QSize(options.size->first, options.size->second)
                                        : QSize(kDefaultWidth, kDefaultHeight);
        engine_ = std::make_unique<clsGraphics>(state_, folder, RenderTarget{nullptr, size});
        state_.Maths = std::make_shared<clsMaths>();
        DebugHooks hooks;
        hooks.processEvents = [] { QCoreApplication::processEvents(); };
        state_.Debug = std::make_shared<clsDebug>(folder, std::move(hooks));
        engine_->ProcessEventsHook = [] { QCoreApplication::processEvents(); };
    }

    clsGraphics& Engine() { return *engine_; }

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

        state_.bRunning = true;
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
        state_.Maths.reset();
        debug.WriteToLog("Clean Up Complete. Shut down successful");
        debug.CLOSELOGFILE();
        return picture;
    }

    // As the arrow keys leave it: the target where asked, the eye 4 units behind, both above the ground.
    void PlaceCamera(const SnapshotCamera& camera) {
        state_.CamTarget.x = camera.x;
        state_.CamTarget.z = camera.z;
        state_.CamAng = camera.heading;
        if (camera.height) state_.CamTarget.y = *camera.height;
        ReplaceCamera(state_, *state_.Maths);
        engine_->matView = UpdateCamera(state_, engine_->World);
    }

    void ErrorPath(int32_t number, const std::string& description) {
        LogLine("Error Detected inside main control module: " + std::to_string(number) + ", " + description);
        if (engine_) (void)engine_->TerminateGraphicsEngine();
        engine_.reset();
        state_.Maths.reset();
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

SnapshotOutcome RunSnapshot(const SnapshotOptions& options, const HardwareSection& hardware,
                            const std::filesystem::path& programFolder) {
    SnapshotOutcome outcome;
    auto configuration = ApplyConfigurationSettings(Configuration{}, options.settings);
    if (!configuration) {
        outcome.problem = configuration.error().description;
        return outcome;
    }
    SnapshotCycle cycle(options, programFolder);
    clsGraphics& engine = cycle.Engine();
    if (auto handed = HandOverOptions(*configuration, hardware, programFolder, engine); !handed && !options.landscape) {
        outcome.problem = handed.error().description;
        return outcome;
    }
    // The picture is a window's client area, whatever mode the first start would choose.
    const QSize size = options.size ? QSize(options.size->first, options.size->second) : QSize(kDefaultWidth, kDefaultHeight);
    engine.OPT_bWindowed = true;
    engine.OPT_lWidth = size.width();
    engine.OPT_lHeight = size.height();
    if (options.landscape) engine.OPT_LandscapeFile = std::filesystem::absolute(*options.landscape).string();

    const auto log = programFolder / "Log.txt";
    const std::uintmax_t logStart = SizeOf(log);
    const std::optional<QImage> picture = cycle.Run();
    for (const std::string& line : LogLinesAfter(log, logStart))
        if (IsErrorLine(line)) outcome.errorLines.push_back(line);
    if (!picture) return outcome;
    if (auto written = WritePng(*picture, options.output); !written) {
        outcome.problem = written.error().description;
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

} // namespace orvalis::viewer

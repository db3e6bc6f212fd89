#include "viewer/app/modMain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "viewer/app/CycleLoading.h"
#include "viewer/app/TickCount.h"
#include "viewer/app/frmMain.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/FrameLoop.h"
#include "viewer/runtime/ResultText.h"
#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"

namespace orvalis::viewer {

namespace {

// A step that reports failure without raising an error.
struct StepFailed {};

} // namespace

modMain::modMain(std::filesystem::path programFolder, SetupStep showSetup)
    : programFolder_(std::move(programFolder)), showSetup_(std::move(showSetup)) {}

modMain::~modMain() { ReleaseCycle(); }

int modMain::Main() {
    for (;;) {
        switch (RunCycle()) {
        case CycleEnd::Again:
            break;
        case CycleEnd::Exit:
            return 0;
        case CycleEnd::SetupFailed:
            return 1;
        }
    }
}

modMain::CycleEnd modMain::RunCycle() {
    try {
        // Fresh service objects: the engine, the maths object and the debug object, in that order.
        window_ = std::make_unique<frmMain>();
        engine_ = std::make_unique<clsGraphics>(State, programFolder_, window_->Target());
        lastCycleError_ = std::move(cycleError_);
        cycleError_.clear();
        DebugHooks hooks;
        hooks.processEvents = [this] { ProcessEvents(); };
        hooks.lineWritten = [this](const std::string& line) {
            if (cycleError_.empty() && line.rfind("Error", 0) == 0) cycleError_ = line;
        };
        CreateCycleServices(State, programFolder_, std::move(hooks));
        window_->Attach(engine_.get(), &State);

        if (!ShowSetup()) {
            ReleaseCycle();
            return CycleEnd::SetupFailed;
        }
        if (setupChoice_ == SetupChoice::Exit) {
            ReleaseCycle();
            return CycleEnd::Exit;
        }
        // What the setup window logged itself it showed already: the line to show next is the
        // first one of loading and flying.
        cycleError_.clear();
        RunThreeDView();
    } catch (const StepFailed&) {
        ErrorPath(0, "");
    } catch (...) {
        const Error error = ErrorFromException(std::current_exception());
        ErrorPath(error.number, error.description.empty() ? RuntimeErrorText(error.number) : error.description);
    }
    ReleaseCycle();
    return CycleEnd::Again;
}

// A setup window that cannot be shown would bring the cycle back to itself for ever with no way
// to Exit: its error is logged and the program ends with a failure status instead.
bool modMain::ShowSetup() {
    try {
        setupChoice_ = showSetup_(*engine_);
        return true;
    } catch (...) {
        const Error error = ErrorFromException(std::current_exception());
        LogLine("Error Detected inside main control module: " + std::to_string(error.number) + ", " +
                (error.description.empty() ? RuntimeErrorText(error.number) : error.description));
        return false;
    }
}

void modMain::RunThreeDView() {
    window_->ShowForMode(engine_->Options().OPT_bWindowed);
    window_->WaitUntilShown(kWindowShowTimeoutMilliseconds);
    if (!LoadCycleWorld(*engine_, State)) throw StepFailed{};
    clsDebug& debug = *State.Debug;
    // The finished loading screen stays up a moment.
    WaitMilliseconds(kLoadingScreenHoldMilliseconds);

    StartFrameLoop(State);
    debug.WriteToLog("Entering Main Game Loop");
    PlaceFirstFrameCamera(*engine_, State);
    while (State.bRunning) {
        (void)engine_->Render();
        CountFrame(State, GetTickCount(), [] { return GetTickCount(); });
        ++framesRendered_;
        ProcessEvents(); // key events reach the window here
    }

    debug.WriteToLog("Cleaning Up Class Interfaces");
    if (!engine_->TerminateGraphicsEngine()) throw StepFailed{};
    window_->Attach(nullptr, nullptr);
    engine_.reset();
    ReleaseCycleMaths(State);
    debug.WriteToLog("Clean Up Complete. Shut down successful");
    debug.CLOSELOGFILE();
}

void modMain::ErrorPath(int32_t number, std::string description) {
    for (int attempt = 1;; ++attempt) {
        LogLine("Error Detected inside main control module: " + std::to_string(number) + ", " + description);
        if (!engine_ || engine_->TerminateGraphicsEngine() || attempt >= kTerminateAttempts) break;
        // The engine reported its own failure; the next line carries no error of its own.
        number = 0;
        description.clear();
    }
    // Whatever terminate managed, dropping the engine releases everything it still holds.
}

void modMain::ReleaseCycle() {
    if (window_) window_->Attach(nullptr, nullptr);
    engine_.reset();
    ReleaseCycleMaths(State);
    window_.reset();
}

void modMain::LogLine(const std::string& text) {
    if (!State.Debug) return;
    try {
        State.Debug->WriteToLog(text);
    } catch (...) {
        // The log file cannot be written (a read-only folder): the error path goes on regardless.
    }
}

void modMain::ProcessEvents() { QCoreApplication::processEvents(); }

void modMain::WaitMilliseconds(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace orvalis::viewer

#pragma once
// The viewer's spine: the cycle of setup window, loading, frame loop and shut-down that Main runs
// until the setup window's Exit, and the viewer-wide state it shares with the engine and keys.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "viewer/runtime/ViewerState.h"

namespace orvalis::viewer {

class clsGraphics;
class frmMain;

enum class SetupChoice { Continue, Exit };

// Shows the setup window modally; it hands the chosen options to the engine.
using SetupStep = std::function<SetupChoice(clsGraphics& engine)>;

class modMain {
  public:
    modMain(std::filesystem::path programFolder, SetupStep showSetup);
    ~modMain();
    modMain(const modMain&) = delete;
    modMain& operator=(const modMain&) = delete;

    // Runs cycles until the setup window's Exit; then 0. A setup window that fails to show ends
    // it with 1.
    int Main();

    ViewerState State;

    // What the current cycle holds, for whoever watches it run (null between cycles).
    clsGraphics* Engine() const { return engine_.get(); }
    frmMain* RenderWindow() const { return window_.get(); }
    int64_t FramesRendered() const { return framesRendered_; }
    // The first error line the previous cycle wrote to the log after its setup window; empty when
    // it ended without one. The setup window shows it.
    const std::string& LastCycleError() const { return lastCycleError_; }

    // How often TerminateGraphicsEngine is tried on the error path before the engine is dropped anyway.
    static constexpr int kTerminateAttempts = 3;
    static constexpr int kLoadingScreenHoldMilliseconds = 1500;
    static constexpr int kWindowShowTimeoutMilliseconds = 5000;

  private:
    enum class CycleEnd { Again, Exit, SetupFailed };
    CycleEnd RunCycle();
    bool ShowSetup(); // false when the setup step raised an error
    void RunThreeDView();
    void ErrorPath(int32_t number, std::string description);
    void ReleaseCycle();
    void LogLine(const std::string& text);
    void ProcessEvents();
    void WaitMilliseconds(int milliseconds);

    std::filesystem::path programFolder_;
    SetupStep showSetup_;
    SetupChoice setupChoice_ = SetupChoice::Continue;
    std::unique_ptr<frmMain> window_;
    std::unique_ptr<clsGraphics> engine_;
    int64_t framesRendered_ = 0;
    std::string cycleError_;     // the first error line of the cycle running, since its setup window
    std::string lastCycleError_; // that of the cycle before
};

} // namespace orvalis::viewer

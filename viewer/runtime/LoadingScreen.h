#pragma once
// What the loaders report through while the world is built; the render layer's loading screen
// implements it, tests record it.
#include <string>

namespace orvalis::viewer {

class LoadingScreen {
  public:
    virtual ~LoadingScreen() = default;
    // Scrolls the on-screen log and shows `text` as its newest line.
    virtual void AppendLineToLog(const std::string& text) = 0;
    // Sets the sub bar to `percent` (0..100) for the step in progress.
    virtual void UpdateProgressBar(float percent) = 0;
    // Lets the window system process pending events inside long loops.
    virtual void ProcessEvents() {}
};

// A screen that shows nothing (benchmarks, callers that have no window yet).
class SilentLoadingScreen final : public LoadingScreen {
  public:
    void AppendLineToLog(const std::string&) override {}
    void UpdateProgressBar(float) override {}
};

} // namespace orvalis::viewer

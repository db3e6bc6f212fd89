#pragma once
// The render window: no drawing code of its own. The engine makes its device on this window and
// draws into it; the window's key events drive the camera of the engine it is attached to.
#include <QWindow>

#include "viewer/render/GlDisplay.h"
#include "viewer/runtime/ViewerState.h"
#include "viewer/world/Camera.h"

namespace orvalis::viewer {

class clsGraphics;

class frmMain : public QWindow {
  public:
    static constexpr int kOuterWidth = 320;
    static constexpr int kOuterHeight = 240;

    frmMain();

    // The key handlers act on this engine and state; null detaches them.
    void Attach(clsGraphics* engine, ViewerState* state);
    RenderTarget Target() { return RenderTarget{this, QSize()}; }

    // Windowed: 320 × 240 outside the frame, centred, fixed. Full screen: the whole screen.
    void ShowForMode(bool windowed);
    // Processes events until the window is on screen (at most `timeoutMilliseconds`); once the
    // window manager's frame is known, the client shrinks so that the frame keeps the outer size.
    bool WaitUntilShown(int timeoutMilliseconds);

    void HandleKeyDown(ViewerKey key);
    void HandleKeyUp(ViewerKey key);

    bool SavedClearing = false; // OPT_DisableHardwareClearing while W is held

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

  private:
    void FitOuterSize();
    void ReportHandlerError(const std::string& what);
    // What a key handler takes: the engine's camera, overlays and switches, the saved clearing value.
    KeyTargets Targets() const;
    // What a key handler left: the engine's camera, overlays, switches and view, the saved clearing
    // value, and the end of the frame loop.
    void Take(const KeyTargets& left);

    clsGraphics* engine_ = nullptr;
    ViewerState* state_ = nullptr;
    bool windowed_ = true;
};

} // namespace orvalis::viewer

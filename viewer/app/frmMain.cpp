#include "viewer/app/frmMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "viewer/render/GlSurfaceFormat.h"
#include "viewer/render/KeyMapping.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/FrameLoop.h"
#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/clsDebug.h"

namespace orvalis::viewer {

frmMain::frmMain() {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(CoreSurfaceFormat()); // the device's own, so the window's visual fits its context
    setTitle("Orvalis");
    // A fixed single border with a caption and no close, minimise or maximise buttons.
    setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    const QSize outer(kOuterWidth, kOuterHeight);
    setMinimumSize(outer);
    setMaximumSize(outer);
    resize(outer);
}

void frmMain::Attach(clsGraphics* engine, ViewerState* state) {
    engine_ = engine;
    state_ = state;
}

void frmMain::ShowForMode(bool windowed) {
    windowed_ = windowed;
    QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!windowed) {
        setMinimumSize(QSize(0, 0));
        setMaximumSize(QSize(16777215, 16777215)); // Qt's unlimited size
        setFlags(Qt::Window | Qt::FramelessWindowHint);
        // Without a window manager nothing acts on the full-screen request, so the window takes
        // the screen's geometry itself.
        if (shownOn) setGeometry(shownOn->geometry());
        showFullScreen();
        return;
    }
    if (shownOn) {
        const QRect area = shownOn->availableGeometry();
        setFramePosition(
            QPoint(area.x() + (area.width() - kOuterWidth) / 2, area.y() + (area.height() - kOuterHeight) / 2));
    }
    show();
}

bool frmMain::WaitUntilShown(int timeoutMilliseconds) {
    QDeadlineTimer deadline(timeoutMilliseconds);
    while (!isExposed() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    if (windowed_) FitOuterSize();
    return isExposed();
}

// The outer size includes the window manager's frame; without one (a bare X server) the whole
// 320 × 240 is client area.
void frmMain::FitOuterSize() {
    const QMargins frame = frameMargins();
    const QSize client(kOuterWidth - frame.left() - frame.right(), kOuterHeight - frame.top() - frame.bottom());
    if (client == size() || client.width() <= 0 || client.height() <= 0) return;
    const QPoint framePosition = this->framePosition();
    setMinimumSize(client);
    setMaximumSize(client);
    resize(client);
    setFramePosition(framePosition);
}

void frmMain::HandleKeyDown(ViewerKey key) {
    if (!engine_ || !state_ || !state_->Maths) return;
    try {
        Take(KeyDown(key, *state_->Maths, engine_->World(), Targets()));
    } catch (const std::exception& e) {
        ReportHandlerError(e.what());
    }
}

void frmMain::HandleKeyUp(ViewerKey key) {
    if (!engine_ || !state_) return;
    Take(KeyUp(key, Targets()));
}

KeyTargets frmMain::Targets() const {
    return {engine_->Camera(), engine_->Overlays(), engine_->Switches(), SavedClearing};
}

void frmMain::Take(const KeyTargets& left) {
    engine_->SetCamera(left.camera);
    engine_->SetOverlays(left.overlays);
    engine_->SetSwitches(left.switches);
    if (left.endFrameLoop) StopFrameLoop(*state_);
    SavedClearing = left.SavedClearing;
    if (left.view) engine_->SetViewTransform(*left.view);
}

void frmMain::ReportHandlerError(const std::string& what) {
    if (!state_ || !state_->Debug) return;
    try {
        state_->Debug->WriteToLog("Error occured in frmMain key handler: " + what);
    } catch (...) {
        // The log file itself cannot be written; nothing more to report.
    }
}

bool frmMain::event(QEvent* e) {
    // The window offers no close command: Escape is the way out of the 3D view.
    if (e->type() == QEvent::Close) {
        e->ignore();
        return true;
    }
    return QWindow::event(e);
}

void frmMain::keyPressEvent(QKeyEvent* e) {
    // Repeats of a held key count as key-downs of their own.
    HandleKeyDown(ViewerKeyFromQtKey(e->key()));
    e->accept();
}

void frmMain::keyReleaseEvent(QKeyEvent* e) {
    // The system's repeats are pairs of release and press; only the real release lets go of the key.
    if (!e->isAutoRepeat()) HandleKeyUp(ViewerKeyFromQtKey(e->key()));
    e->accept();
}

} // namespace orvalis::viewer

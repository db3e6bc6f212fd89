#include "editor/view3d/View3D.h"

#include <QTimerEvent>

#include "editor/view3d/DocumentSnapshot.h"
#include "editor/view3d/View3DWindow.h"
#include "editor/view3d/ViewRebuilder.h"

namespace orvalis::editor {

namespace {
constexpr int kGap = 8; // pixels between the editor's frame and the view's
} // namespace

View3D::View3D(const LandscapeDocument& document, std::filesystem::path programFolder, QObject* parent)
    : QObject(parent), document_(document), programFolder_(std::move(programFolder)) {}

View3D::~View3D() {
    rebuilder_.reset(); // waits for a running build before the window goes
    window_.reset();
}

void View3D::open(const QRect& beside) {
    if (window_) {
        window_->requestActivate();
        window_->raise();
        return;
    }
    window_ = std::make_unique<View3DWindow>(programFolder_);
    if (beside.isValid()) window_->setPosition(beside.right() + kGap, beside.top());
    rebuilder_ = std::make_unique<ViewRebuilder>(programFolder_, window_->scratchFolder(), this);
    // The window is deleted once its close event has been handled.
    connect(window_.get(), &View3DWindow::closed, this, [this] {
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    });
    View3DWindow* shown = window_.get();
    connect(rebuilder_.get(), &ViewRebuilder::built, shown, [shown](std::shared_ptr<ViewBuild> build) {
        shown->install(std::move(build));
    });
    connect(shown, &View3DWindow::worldNeeded, this, [this] { rebuild(true); });
    snapshot_ = std::make_unique<DocumentSnapshot>(TakeSnapshot(document_));
    rebuild(true);
    window_->show();
    pollTimer_.start(kPollIntervalMs, this);
}

void View3D::close() {
    pollTimer_.stop();
    rebuilder_.reset();
    window_.reset();
    snapshot_.reset();
}

void View3D::documentRedrawn() {
    if (!window_) return;
    *snapshot_ = TakeSnapshot(document_);
    rebuild(false);
}

void View3D::texturesRendered(const std::string& folder) {
    textureFolder_ = folder;
    if (!window_) return;
    rebuild(true);
}

void View3D::landscapeNamed(const std::filesystem::path& package) {
    texturesRendered(package.stem().string());
}

bool View3D::idle() const { return !rebuilder_ || rebuilder_->idle(); }

void View3D::timerEvent(QTimerEvent* event) {
    if (event->timerId() != pollTimer_.timerId() || !window_) return;
    // Object and settings edits change no picture in the editor; the view looks for them itself.
    if (!ObjectsOrSettingsDiffer(*snapshot_, document_)) return;
    TakeObjectsAndSettings(*snapshot_, document_);
    rebuild(false);
}

void View3D::rebuild(bool decodeTiles) {
    rebuilder_->request({*snapshot_, textureFolder_, decodeTiles});
}

} // namespace orvalis::editor

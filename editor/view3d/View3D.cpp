#include "editor/view3d/View3D.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "editor/view3d/DocumentSnapshot.h"
#include "editor/view3d/View3DWindow.h"
#include "editor/view3d/ViewPlacement.h"
#include "editor/view3d/ViewRebuilder.h"

namespace orvalis::editor {

namespace {
// A view's world (tens of megabytes of cells, water and tiles) is built on threads of their own.
// The allocator would keep such blocks, once freed, at the top of those threads' arenas, which it
// never hands back: every opening of the view would leave its world's size behind. Blocks of this
// size are mapped on their own instead (a fixed threshold, not the allocator's growing one), and
// closing the view gives the smaller freed pages back, so opening and closing the view again and
// again does not grow the editor.
constexpr int kOwnMappingBytes = 1 << 20;

void MapLargeBlocksOnTheirOwn() {
#if defined(__GLIBC__)
    static const bool once = [] { return mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes) == 1; }();
    (void)once;
#endif
}

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The screen the editor is on, or the primary one.
QScreen* ScreenOf(const QRect& editor) {
    // An empty rectangle, or a centre that lies on no screen, ends up at the primary screen.
    QScreen* screen = editor.isValid() ? QGuiApplication::screenAt(editor.center()) : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

View3D::View3D(const LandscapeDocument& document, std::filesystem::path programFolder, QObject* parent)
    : QObject(parent), document_(document), programFolder_(std::move(programFolder)) {
    MapLargeBlocksOnTheirOwn();
    documentConnection_ +=
        document_.heightsDidChangeNotifier.connect([this](const GridRegion&) { schedule({.heights = true}); });
    documentConnection_ +=
        document_.objectsDidChangeNotifier.connect([this] { schedule({.objectsOrSettings = true}); });
    documentConnection_ +=
        document_.settingsDidChangeNotifier.connect([this] { schedule({.objectsOrSettings = true}); });
    documentConnection_ +=
        document_.textureFolderDidChangeNotifier.connect([this](const std::string&) { schedule({.tiles = true}); });
}

View3D::~View3D() {
    documentConnection_.disconnect();
    rebuilder_.reset(); // waits for a running build before the window goes
    window_.reset();
}

void View3D::open(const QRect& beside, const QMargins& frame, const QRect& spare) {
    if (window_) {
        window_->requestActivate();
        window_->raise();
        return;
    }
    window_ = std::make_unique<View3DWindow>(programFolder_);
    if (QScreen* screen = ScreenOf(beside))
        window_->setGeometry(PlaceBeside(beside, window_->size(), frame, screen->availableGeometry(), spare));
    rebuilder_ = std::make_unique<ViewRebuilder>(programFolder_, window_->scratchFolder(), this);
    // The window is deleted once its close event has been handled.
    connect(window_.get(), &View3DWindow::closed, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    });
    View3DWindow* shown = window_.get();
    connect(rebuilder_.get(), &ViewRebuilder::built, shown,
            [shown](std::shared_ptr<ViewBuild> build) { shown->install(std::move(build)); });
    connect(shown, &View3DWindow::worldNeeded, this, [this] { rebuild(true); });
    connect(shown, &View3DWindow::worldReleased, rebuilder_.get(), &ViewRebuilder::recycle);
    snapshot_ = std::make_unique<DocumentSnapshot>(TakeSnapshot(document_));
    waiting_ = {};
    rebuild(true);
    window_->show();
}

void View3D::close() {
    const bool wasOpen = window_ != nullptr;
    settleTimer_.stop();
    waiting_ = {};
    rebuilder_.reset();
    window_.reset();
    snapshot_.reset();
    if (wasOpen) GiveBackFreedMemory();
}

void View3D::schedule(Waiting changes) {
    if (!window_) return;
    waiting_.heights = waiting_.heights || changes.heights;
    waiting_.objectsOrSettings = waiting_.objectsOrSettings || changes.objectsOrSettings;
    waiting_.tiles = waiting_.tiles || changes.tiles;
    // The first change of a burst starts the wait; the burst's others join it.
    if (!settleTimer_.isActive()) settleTimer_.start(kSettleMs, this);
}

// Starts from zero again with each opening, as each has its own rebuilder.
uint64_t View3D::requestedBuilds() const { return rebuilder_ ? rebuilder_->requested() : 0; }

bool View3D::idle() const { return !settleTimer_.isActive() && (!rebuilder_ || rebuilder_->idle()); }

void View3D::timerEvent(QTimerEvent* event) {
    if (event->timerId() != settleTimer_.timerId()) return;
    settleTimer_.stop();
    if (!window_) return;
    takeWaitingChanges();
}

void View3D::takeWaitingChanges() {
    if (waiting_.heights) snapshot_->landscape = document_.Landscape();
    if (waiting_.objectsOrSettings) TakeObjectsAndSettings(*snapshot_, document_);
    const bool tiles = waiting_.tiles;
    waiting_ = {};
    rebuild(tiles);
}

void View3D::rebuild(bool decodeTiles) { rebuilder_->request({*snapshot_, document_.TextureFolder(), decodeTiles}); }

} // namespace orvalis::editor

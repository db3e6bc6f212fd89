#include "editor/view3d/View3DWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "shared/FileLookup.h"
#include "viewer/render/FixedTextureArt.h"
#include "viewer/render/KeyMapping.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/FrameLoop.h"
#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"

namespace orvalis::editor {

namespace {
constexpr int kStartWidth = 640, kStartHeight = 480;
// A twentieth of the step of the heights the viewer reads (a package's byte ÷ 10): ground at the
// water's height shows, as the preview colours it, ground one step lower stays under the water,
// and the water's own pattern does not move on the screen.
constexpr float kWaterBelowEqualGround = 0.005f;

bool HasFixedTextures(const std::filesystem::path& folder) {
    for (const char* name : {"backdrop.bmp", "water.bmp", "compass.bmp", "statwin.bmp"})
        if (!std::filesystem::is_regular_file(ResolveIgnoringCase(folder, std::filesystem::path("tex") / name)))
            return false;
    return true;
}

} // namespace

View3DWindow::View3DWindow(std::filesystem::path programFolder, QWindow* parent)
    : QWindow(parent), programFolder_(std::move(programFolder)) {
    setSurfaceType(QWindow::OpenGLSurface);
    setTitle("3D View");
    resize(kStartWidth, kStartHeight);
    viewer::CreateCycleServices(state_, scratch_.path().toStdString());
    state_.Maths->GenerateUnitCircle();
    state_.Maths->GenerateSINCOSlookupTable();
    camera_ = std::make_unique<OrbitCamera>(*state_.Maths);
}

View3DWindow::~View3DWindow() { releaseEngine(); }

void View3DWindow::releaseEngine() {
    frameTimer_.stop();
    // GL objects go before the engine's device.
    shownFallback_ = {};
    engine_.reset();
    installedBuild_ = 0;
    showsTiles_ = false;
}

QSize View3DWindow::frameSize() const {
    return engine_ ? QSize(engine_->Options().OPT_lWidth, engine_->Options().OPT_lHeight) : QSize();
}

void View3DWindow::resizeEvent(QResizeEvent* event) {
    QWindow::resizeEvent(event);
    if (engine_) resizeTimer_.start(kResizeSettleMs, this);
}

void View3DWindow::createEngine() {
    std::filesystem::path engineFolder = programFolder_;
    if (!HasFixedTextures(programFolder_)) {
        engineFolder = scratch_.path().toStdString();
        viewer::WriteFixedTextures(engineFolder / "tex");
    }
    viewer::EngineSetup setup{viewer::RenderTarget{this, {}}};
    setup.hooks.ProcessEventsHook = nullptr; // the view never pumps the editor's events
    // Device set-up only: the worlds come from the document, one rebuild at a time.
    setup.hooks.WorldLoadingSequence = nullptr;
    if (tickSource_) setup.hooks.TickCount = tickSource_;
    auto engine = std::make_unique<viewer::clsGraphics>(state_, engineFolder, std::move(setup));
    engine->SetOptions(viewer::EngineOptions::EditorView());
    if (!engine->InitialiseGraphicsEngine()) {
        engineFailed_ = true;
        return;
    }
    engine_ = std::move(engine);
    frameTimer_.start(kFrameIntervalMs, this);
    if (waiting_) {
        auto build = std::move(waiting_);
        installNow(*build);
    }
}

void View3DWindow::install(std::shared_ptr<ViewBuild> build) {
    if (!build) return;
    if (!engine_) {
        waiting_ = std::move(build);
        return;
    }
    installNow(*build);
}

void View3DWindow::installNow(ViewBuild& build) {
    viewer::WorldInstallation installation;
    installation.world = std::move(build.view.world);
    // Water a hair below ground at the same height: the two never fight over the same depth.
    for (viewer::WaterFrame& frame : installation.world.WaterFrames) {
        frame.lowHeight -= kWaterBelowEqualGround;
        frame.highHeight -= kWaterBelowEqualGround;
    }
    installation.assetFolder = programFolder_;
    chooseTiles(build, installation.tiles);
    installation.sky = std::move(build.sky);
    viewer::clsGraphics& engine = *engine_;
    engine.InstallWorld(std::move(installation));
    if (!cameraPlaced_) {
        engine.StartWaterPhase();
        setView(camera_->StartAboveTheMiddle(state_, engine.World()));
        cameraPlaced_ = true;
    } else {
        setView(camera_->Place(state_, engine.World()));
    }
    installedBuild_ = build.number;
    requestUpdate();
}

void View3DWindow::chooseTiles(ViewBuild& build, TileUploads& uploads) {
    if (build.tiles) {
        for (size_t i = 0; i < kTileCount; ++i) uploads[i] = std::move((*build.tiles)[i]);
        showsTiles_ = true;
        shownFallback_ = {};
        return;
    }
    // Tiles that were shown stay until a texture render is asked for again and finds none.
    if (showsTiles_ && !build.tilesAsked) return;
    showsTiles_ = false;
    // Most edits change a few tiles; the others keep the texture they have.
    for (size_t i = 0; i < kTileCount; ++i) {
        QImage& image = build.view.fallbackTiles[i];
        if (tileTexture(static_cast<int>(i / kViewTiles), static_cast<int>(i % kViewTiles)) &&
            image == shownFallback_[i])
            continue;
        uploads[i] = viewer::TextureImage{image, viewer::SurfaceFormat::A8R8G8B8};
        shownFallback_[i] = std::move(image);
    }
}

viewer::TexturePtr View3DWindow::tileTexture(int column, int row) const {
    if (!engine_ || column < 0 || row < 0 || column >= kViewTiles || row >= kViewTiles) return nullptr;
    return engine_->LandscapeTextures()[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

void View3DWindow::setTickSource(std::function<int32_t()> tick) {
    tickSource_ = std::move(tick);
    if (engine_) engine_->Hooks().TickCount = tickSource_;
}

void View3DWindow::replaceCamera() {
    if (engine_ && hasWorld()) setView(camera_->Place(state_, engine_->World()));
}

void View3DWindow::setView(const glm::mat4& view) {
    if (engine_) engine_->SetViewTransform(view);
}

bool View3DWindow::drawFrame() {
    if (!engine_) return false;
    try {
        engine_->Render();
    } catch (const viewer::RuntimeError& e) {
        state_.Debug->WriteToLog("Error Detected inside main control module: " + std::to_string(e.error().number) +
                                 "," + e.error().description);
        return false;
    }
    return true;
}

QImage View3DWindow::renderFrame() {
    if (!drawFrame()) return {};
    return engine_->D3DDevice->ReadPresentedImage();
}

void View3DWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed()) return;
    if (!engine_ && !engineFailed_) createEngine();
    requestUpdate();
}

void View3DWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == frameTimer_.timerId() && isExposed()) requestUpdate();
    if (event->timerId() != resizeTimer_.timerId()) return;
    resizeTimer_.stop();
    // The engine draws at the size it was made with; a new size needs a new device.
    if (!engine_ || frameSize() == size() || !isExposed()) return;
    releaseEngine();
    createEngine();
    if (engine_) emit worldNeeded();
}

bool View3DWindow::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        if (engine_ && isExposed()) drawFrame();
        return true;
    }
    if (event->type() == QEvent::Close) emit closed();
    return QWindow::event(event);
}

void View3DWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    const viewer::ViewerKey key = viewer::ViewerKeyFromQtKey(event->key());
    if (!engine_ || !hasWorld() || key == viewer::ViewerKey::Other) return;
    const viewer::KeyTargets left =
        camera_->KeyDown(key, state_, engine_->World(), {engine_->Switches(), savedClearing_, std::nullopt});
    engine_->SetSwitches(left.switches);
    savedClearing_ = left.SavedClearing;
    if (left.view) setView(*left.view);
    requestUpdate();
}

void View3DWindow::keyReleaseEvent(QKeyEvent* event) {
    // The system's repeats come as release and press pairs; only the real release ends a held key.
    if (event->isAutoRepeat() || !engine_) return;
    const viewer::KeyTargets left = viewer::KeyUp(viewer::ViewerKeyFromQtKey(event->key()),
                                                  {engine_->Switches(), savedClearing_, std::nullopt}, state_);
    engine_->SetSwitches(left.switches);
    savedClearing_ = left.SavedClearing;
    requestUpdate();
}

void View3DWindow::mousePressEvent(QMouseEvent* event) {
    dragging_ = true;
    lastMouse_ = event->position().toPoint();
}

void View3DWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !engine_ || !hasWorld()) return;
    const QPoint now = event->position().toPoint();
    const QPoint moved = now - lastMouse_;
    lastMouse_ = now;
    setView(camera_->Orbit(state_, engine_->World(), static_cast<float>(moved.x()), static_cast<float>(moved.y())));
    requestUpdate();
}

void View3DWindow::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void View3DWindow::wheelEvent(QWheelEvent* event) {
    if (!engine_ || !hasWorld()) return;
    setView(camera_->Zoom(state_, engine_->World(), event->angleDelta().y()));
    requestUpdate();
}

} // namespace orvalis::editor

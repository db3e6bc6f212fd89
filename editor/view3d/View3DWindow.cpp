#include "editor/view3d/View3DWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/scalar_constants.hpp>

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
constexpr float kNearestPlane = 0.1f; // the viewer's near plane
constexpr float kFogStartShare = 0.6f;

// All four must be there; if one is missing, createEngine turns to the scratch folder for the
// fixed textures.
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

// Members go in reverse order of declaration, which would destroy engine_ before state_ and the
// objects its records hold; releasing explicitly keeps the right order.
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
    // Starting a running timer restarts it, so the engine is replaced only after the size has been
    // still for kResizeSettleMs.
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
    // An orbiting eye sees more than the viewer's ground-level cone, and from any height.
    engine->SetCullWithViewFrustum(true);
    engine->SetWaterBehindEqualGround(true);
    if (!engine->InitialiseGraphicsEngine()) {
        engineFailed_ = true;
        return;
    }
    engine_ = std::move(engine);
    // A new engine starts at the viewer's start placement; one made for a new size keeps the camera
    // the user has.
    if (cameraPlaced_)
        engine_->SetCamera(pose_);
    else
        pose_ = engine_->Camera();
    frameTimer_.start(kFrameIntervalMs, this);
    if (waiting_) {
        auto build = std::move(waiting_);
        installNow(*build);
    }
}

void View3DWindow::install(std::shared_ptr<ViewBuild> build) {
    if (!build) return;
    if (!engine_) {
        // A newer build replaces one that is still waiting; only the latest is worth uploading.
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
    emit worldReleased(std::make_shared<viewer::LoadedWorld>(engine.InstallWorld(std::move(installation))));
    if (!cameraPlaced_) {
        engine.StartWaterPhase();
        setView(camera_->StartAboveTheMiddle(pose_, engine.World()));
        cameraPlaced_ = true;
    } else {
        setView(camera_->Place(pose_, engine.World()));
    }
    installedBuild_ = build.number;
    requestUpdate();
}

// A slot left empty in uploads keeps the texture the engine has. Decoded tiles fill every slot, a
// build that did not ask for tiles leaves shown ones alone, and otherwise the fallback images that
// differ are sent.
void View3DWindow::chooseTiles(ViewBuild& build, TileUploads& uploads) {
    if (build.tiles) {
        for (size_t i = 0; i < kTileCount; ++i) uploads[i] = std::move((*build.tiles)[i]);
        showsTiles_ = true;
        // The fallback images are no longer what the engine shows, so a later return to them must
        // not find a match here.
        shownFallback_ = {};
        return;
    }
    // Tiles that were shown stay until a texture render is asked for again and finds none.
    if (showsTiles_ && !build.tilesAsked) return;
    showsTiles_ = false;
    // Most edits change a few tiles; the others keep the texture they have.
    for (size_t i = 0; i < kTileCount; ++i) {
        QImage& image = build.view.fallbackTiles[i];
        // Slot i is column i / kViewTiles, row i % kViewTiles. An equal image is not enough to
        // skip the upload: the engine must also have a texture for the tile.
        if (tileTexture(static_cast<int>(i / kViewTiles), static_cast<int>(i % kViewTiles)) &&
            image == shownFallback_[i])
            continue;
        // The upload takes its image before the next line moves it away; the other order would
        // upload an empty one.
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
    if (engine_ && hasWorld()) setView(camera_->Place(pose_, engine_->World()));
}

void View3DWindow::setView(const glm::mat4& view) {
    if (!engine_) return;
    engine_->SetCamera(pose_);
    engine_->SetViewTransform(view);
    followCameraDepth();
}

void View3DWindow::followCameraDepth() {
    const Vector3 eye = pose_.CamPos;
    // The box around everything drawn: terrain, water and objects standing on the highest ground.
    constexpr float kLow = -2.0f, kHigh = 60.0f, kSide = 500.0f;
    float farthest = 0.0f;
    for (float x : {0.0f, kSide})
        for (float y : {kLow, kHigh})
            for (float z : {0.0f, kSide}) farthest = std::max(farthest, std::hypot(x - eye.x, y - eye.y, z - eye.z));
    auto gap = [](float v, float low, float high) { return std::max({low - v, 0.0f, v - high}); };
    const float nearest = std::hypot(gap(eye.x, 0.0f, kSide), gap(eye.y, kLow, kHigh), gap(eye.z, 0.0f, kSide));
    const float far = farthest + 1.0f;
    // Clipping nothing of the box; nearer than the viewer's 0.1 costs depth precision for nothing.
    const float near = std::clamp(nearest * 0.9f, kNearestPlane, far * 0.5f);
    engine_->matProj = glm::perspectiveLH_ZO(glm::pi<float>() / 4.0f, 1.0f, near, far);
    engine_->D3DDevice->SetTransform(viewer::TransformKind::Projection, engine_->matProj);
    viewer::RenderStates states = engine_->D3DDevice->GetRenderStates();
    // The viewer's fog starts at half its draw depth; here the far part of the landscape fades.
    states.fogStart = nearest + (far - nearest) * kFogStartShare;
    states.fogEnd = far;
    engine_->D3DDevice->SetRenderStates(states);
}

bool View3DWindow::drawFrame() {
    if (!engine_) return false;
    try {
        engine_->Render();
    } catch (const viewer::RuntimeError& e) {
        // Only this frame is lost: the frame timer keeps running and the next update tries again.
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
    // engineFailed_ keeps a failed set-up from being repeated at each exposure.
    if (!engine_ && !engineFailed_) createEngine();
    requestUpdate();
}

void View3DWindow::timerEvent(QTimerEvent* event) {
    // Only asks for a frame; Qt merges requests from the timer and the input handlers into one
    // UpdateRequest.
    if (event->timerId() == frameTimer_.timerId() && isExposed()) requestUpdate();
    if (event->timerId() != resizeTimer_.timerId()) return;
    // The timer repeats by itself, so it is stopped to act once per resize. A window dragged back
    // to the engine's frame size keeps its engine.
    resizeTimer_.stop();
    // The engine draws at the size it was made with; a new size needs a new device.
    if (!engine_ || frameSize() == size() || !isExposed()) return;
    releaseEngine();
    createEngine();
    // View3D answers with a rebuild that decodes the tiles again, since the old textures went with
    // the old engine.
    if (engine_) emit worldNeeded();
}

bool View3DWindow::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        if (engine_ && isExposed()) drawFrame();
        return true;
    }
    // View3D queues its reaction to this signal, so the window still exists when the base class
    // handles the event below.
    if (event->type() == QEvent::Close) emit closed();
    return QWindow::event(event);
}

bool View3DWindow::cameraKey(int key) {
    const viewer::LoadedWorld& world = engine_->World();
    switch (key) {
    case Qt::Key_Home:
        setView(camera_->FrameWholeLandscape(pose_, world));
        return true;
    case Qt::Key_T:
        setView(camera_->TopView(pose_, world));
        return true;
    case Qt::Key_R:
        setView(camera_->Reset(pose_, world));
        return true;
    default:
        return false;
    }
}

void View3DWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (engine_ && hasWorld() && cameraKey(event->key())) {
        requestUpdate();
        return;
    }
    const viewer::ViewerKey key = viewer::ViewerKeyFromQtKey(event->key());
    if (!engine_ || !hasWorld() || key == viewer::ViewerKey::Other) return;
    const viewer::KeyTargets left = camera_->KeyDown(key, engine_->World(), keyTargets());
    takeKeyTargets(left);
    if (left.view) setView(*left.view);
    requestUpdate();
}

viewer::KeyTargets View3DWindow::keyTargets() const {
    return {pose_, engine_->Overlays(), engine_->Switches(), savedClearing_};
}

// Escape ends no frame loop here: the view closes with its window.
void View3DWindow::takeKeyTargets(const viewer::KeyTargets& left) {
    pose_ = left.camera;
    engine_->SetOverlays(left.overlays);
    engine_->SetSwitches(left.switches);
    savedClearing_ = left.SavedClearing;
}

void View3DWindow::keyReleaseEvent(QKeyEvent* event) {
    // The system's repeats come as release and press pairs; only the real release ends a held key.
    if (event->isAutoRepeat() || !engine_) return;
    takeKeyTargets(viewer::KeyUp(viewer::ViewerKeyFromQtKey(event->key()), keyTargets()));
    requestUpdate();
}

void View3DWindow::mousePressEvent(QMouseEvent* event) {
    dragging_ = true;
    panning_ = event->button() == Qt::MiddleButton || event->button() == Qt::RightButton;
    lastMouse_ = event->position().toPoint();
}

void View3DWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !engine_ || !hasWorld()) return;
    const QPoint now = event->position().toPoint();
    const QPoint moved = now - lastMouse_;
    lastMouse_ = now;
    const auto dx = static_cast<float>(moved.x()), dy = static_cast<float>(moved.y());
    setView(panning_ ? camera_->Pan(pose_, engine_->World(), dx, dy) : camera_->Orbit(pose_, engine_->World(), dx, dy));
    requestUpdate();
}

void View3DWindow::mouseReleaseEvent(QMouseEvent*) { dragging_ = panning_ = false; }

void View3DWindow::wheelEvent(QWheelEvent* event) {
    if (!engine_ || !hasWorld()) return;
    setView(camera_->Zoom(pose_, engine_->World(), event->angleDelta().y()));
    requestUpdate();
}

} // namespace orvalis::editor

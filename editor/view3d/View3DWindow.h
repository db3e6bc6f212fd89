#pragma once
// The "3D View" window: an OpenGL surface that is the viewer engine's render target. It owns an
// engine of its own, set up as the viewer sets up a windowed one, installs each rebuilt world
// into it (GL uploads happen here, on the window thread), flies the camera with the mouse and the
// viewer's keys, and draws with the engine's frame renderer while it is exposed.
#include <QBasicTimer>
#include <QPoint>
#include <QTemporaryDir>
#include <QWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/view3d/OrbitCamera.h"
#include "editor/view3d/ViewRebuilder.h"
#include "viewer/render/RenderDevice.h"
#include "viewer/render/WorldInstallation.h"
#include "viewer/runtime/ViewerState.h"

namespace orvalis::viewer {
class clsGraphics;
} // namespace orvalis::viewer

namespace orvalis::editor {

class View3DWindow final : public QWindow {
    Q_OBJECT
  public:
    static constexpr int kFrameIntervalMs = 40;
    static constexpr int kResizeSettleMs = 200;
    static constexpr size_t kTileCount = viewer::kLandscapeTileCount;

    // `programFolder` holds tex/ (fixed textures, sky textures, texture folders) and obj/.
    explicit View3DWindow(std::filesystem::path programFolder, QWindow* parent = nullptr);
    ~View3DWindow() override;

    // Made on the first exposure; false until then and after a failed set-up.
    bool engineReady() const { return engine_ != nullptr; }
    // The engine the view renders with, for reading what it shows; none before it is made.
    const viewer::clsGraphics* engine() const { return engine_.get(); }
    bool engineFailed() const { return engineFailed_; }
    // The number of the last installed build, 0 before the first.
    uint64_t installedBuild() const { return installedBuild_; }
    bool showsTextureTiles() const { return showsTiles_; }
    // The engine's texture for tile (column, row), null without an engine or a world.
    viewer::TexturePtr tileTexture(int column, int row) const;

    // Keeps the build until the engine exists, then uploads it and draws with it.
    void install(std::shared_ptr<ViewBuild> build);
    // Draws one frame now; false without an engine or when the frame failed.
    bool drawFrame();
    // Draws one frame now and returns what was presented, at the engine's frame size (empty
    // without an engine).
    QImage renderFrame();

    // The water animation's clock (the system tick by default), for pictures that must repeat.
    void setTickSource(std::function<int32_t()> tick);
    // Re-places the eye at the camera's offset, after the offset or the target was set directly.
    void replaceCamera();

    viewer::ViewerState& state() { return state_; }
    // Where the camera is; replaceCamera applies a change made here.
    viewer::CameraPose& pose() { return pose_; }
    // Private to this window, removed with it: the engine's and the loaders' log lines go here.
    std::filesystem::path scratchFolder() const { return scratch_.path().toStdString(); }
    OrbitCamera& camera() { return *camera_; }

    // The size frames are drawn at: the window's, once a resize has settled.
    QSize frameSize() const;

  signals:
    void closed();
    // The engine was made again (after a resize) and has no world yet.
    void worldNeeded();
    // The engine let go of the world it showed before the one just installed.
    void worldReleased(std::shared_ptr<viewer::LoadedWorld> world);

  protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void createEngine();
    void releaseEngine();
    void installNow(ViewBuild& build);
    using TileUploads = std::array<std::optional<viewer::TextureImage>, viewer::kLandscapeTileCount>;
    void chooseTiles(ViewBuild& build, TileUploads& uploads);
    void setView(const glm::mat4& view);
    // The projection's far plane and the fog reach the landscape's far corner from the eye, the
    // near plane stays in front of the nearest ground.
    void followCameraDepth();
    bool cameraKey(int key);
    // The viewer's key handlers take the pose, the engine's overlays and switches and the saved
    // clearing value, and leave them changed.
    viewer::KeyTargets keyTargets() const;
    void takeKeyTargets(const viewer::KeyTargets& left);
    bool hasWorld() const { return installedBuild_ != 0; }

    std::filesystem::path programFolder_;
    QTemporaryDir scratch_; // the engine's log and, when the program folder has none, its fixed textures
    viewer::ViewerState state_;
    viewer::CameraPose pose_; // outlives the engine, which is made again after a resize
    std::unique_ptr<viewer::clsGraphics> engine_;
    std::unique_ptr<OrbitCamera> camera_;
    bool engineFailed_ = false;
    bool savedClearing_ = false;
    std::shared_ptr<ViewBuild> waiting_;
    std::function<int32_t()> tickSource_;
    uint64_t installedBuild_ = 0;
    bool cameraPlaced_ = false;
    bool showsTiles_ = false;
    // Objects already made, by what the viewer reads of them, so a rebuild loads only new ones.
    FallbackTiles shownFallback_; // the images behind the fallback textures now in the engine
    QBasicTimer frameTimer_;
    QBasicTimer resizeTimer_;
    QPoint lastMouse_;
    bool dragging_ = false;
    bool panning_ = false; // the middle or right button is held
};

} // namespace orvalis::editor

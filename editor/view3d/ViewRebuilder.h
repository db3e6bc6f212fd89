#pragma once
// Rebuilds the 3D view's world off the window thread: packs a document snapshot as a save would,
// applies it with the viewer's loader, builds the geometry, water and fallback tiles, and decodes
// the textures. Finished builds are handed over on the window thread. A request made while a
// build runs replaces any request still waiting, so the view catches up with the latest state
// without queueing work.
#include <QObject>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "editor/view3d/DocumentSnapshot.h"
#include "editor/view3d/ViewTextures.h"
#include "editor/view3d/ViewWorld.h"

namespace orvalis::editor {

struct ViewBuild {
    ViewWorld view;
    std::optional<TileImages> tiles; // only when asked for and every tile exists
    bool tilesAsked = false;
    SkyImages sky;                               // the named sky textures, or a plain sky when one of them is missing
    uint64_t number = 0;                         // increasing per request
    std::shared_ptr<const SurfaceCells> surface; // the snapshot's heights and normals
};

struct ViewRequest {
    DocumentSnapshot snapshot;
    std::string textureFolder;
    bool decodeTiles = false;
};

// What a finished build leaves for the next one to take over.
struct PreviousBuild {
    WaterShapes water;
    FallbackSource fallback;
    std::shared_ptr<const SurfaceCells> surface;
};
PreviousBuild PreviousOf(const ViewBuild& build);

// The whole rebuild as one function, for the worker, tests and the benchmark. `spare` (a world
// no longer shown) lends its buffers to the new world.
Result<ViewBuild> BuildView(ViewRequest request, const std::filesystem::path& programFolder,
                            const std::filesystem::path& logFolder, const PreviousBuild* previous = nullptr,
                            viewer::LoadedWorld* spare = nullptr);

class ViewRebuilder final : public QObject {
    Q_OBJECT
  public:
    ViewRebuilder(std::filesystem::path programFolder, std::filesystem::path logFolder, QObject* parent = nullptr);
    ~ViewRebuilder() override; // waits for a running build

    void request(ViewRequest request);
    bool idle() const { return !worker_.joinable() && !pending_; }
    uint64_t requested() const { return requested_; }
    // A world the view no longer shows: the next build reuses its buffers.
    void recycle(std::shared_ptr<viewer::LoadedWorld> world) { spare_ = std::move(world); }

  signals:
    void built(std::shared_ptr<ViewBuild> build);
    void failed(QString reason);

  private:
    void start(ViewRequest request);
    void finish(Result<ViewBuild> result);

    std::filesystem::path programFolder_, logFolder_;
    std::thread worker_;
    std::optional<ViewRequest> pending_;
    // The last build's water and tiles, read by the next build; replaced on the window thread
    // between builds.
    std::shared_ptr<const PreviousBuild> last_;
    std::shared_ptr<viewer::LoadedWorld> spare_; // handed to the next build, which owns it alone

    uint64_t requested_ = 0;
};

} // namespace orvalis::editor

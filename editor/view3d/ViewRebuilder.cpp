/*
 * Runs one build at a time on a worker thread and brings its result back through a queued call. A
 * request either starts the worker or waits in pending_; finish joins the worker, keeps what the
 * next build can reuse, starts the waiting request and then emits. A joinable worker_ means busy,
 * even once its thread has run out, until finish joins it.
 */
#include "editor/view3d/ViewRebuilder.h"

#include <QMetaObject>
#include <utility>

namespace orvalis::editor {

PreviousBuild PreviousOf(const ViewBuild& build) {
    const viewer::LoadedWorld& world = build.view.world;
    return {WaterShapes{world.WaterLevel, world.Settings.WaterRoughness, world.WaterFrames},
            FallbackSource{world.HeightMap, EditorWaterLevel(world), build.view.fallbackTiles}, build.surface};
}

Result<ViewBuild> BuildView(ViewRequest request, const std::filesystem::path& programFolder,
                            const std::filesystem::path& logFolder, const PreviousBuild* previous,
                            viewer::LoadedWorld* spare) {
    std::shared_ptr<const SurfaceCells> surface;
    auto package = SnapshotPackage(std::move(request.snapshot), previous ? previous->surface.get() : nullptr, &surface);
    if (!package) return package.error();
    auto view = BuildViewWorld(std::move(*package), logFolder, previous ? &previous->water : nullptr,
                               previous ? &previous->fallback : nullptr, spare);
    if (!view) return view.error();
    ViewBuild build{std::move(*view), std::nullopt, request.decodeTiles, {}, 0, std::move(surface)};
    // Missing tiles do not fail the build: tiles stays empty while tilesAsked tells that they were
    // wanted.
    if (request.decodeTiles) build.tiles = DecodeTextureTiles(programFolder, request.textureFolder);
    if (auto sky = DecodeSkyTextures(programFolder, build.view.world.Settings.SkyTextureNames)) {
        build.sky = std::move(*sky);
    } else {
        WorldSettings& settings = build.view.world.Settings;
        const QRgb plain = PlainSkyColour(settings);
        build.sky = PlainSky(plain);
        // The colour 0xFF8CB4E6, for example, gives a fog of 140, 180, 230.
        settings.fogRed = static_cast<uint8_t>(qRed(plain));
        settings.fogGreen = static_cast<uint8_t>(qGreen(plain));
        settings.fogBlue = static_cast<uint8_t>(qBlue(plain));
    }
    return build;
}

ViewRebuilder::ViewRebuilder(std::filesystem::path programFolder, std::filesystem::path logFolder, QObject* parent)
    : QObject(parent), programFolder_(std::move(programFolder)), logFolder_(std::move(logFolder)) {}

ViewRebuilder::~ViewRebuilder() {
    // Destroying a joinable std::thread ends the program, and the worker still reads the folder
    // paths, so this blocks until the build is done.
    if (worker_.joinable()) worker_.join();
}

void ViewRebuilder::request(ViewRequest request) {
    // Replaced requests count too: with 2 and 3 arriving while 1 runs, the builds are numbered 1
    // and 3.
    ++requested_;
    if (worker_.joinable()) {
        // Tiles asked for by a replaced request are still wanted by the one replacing it.
        if (pending_ && pending_->decodeTiles) request.decodeTiles = true;
        pending_ = std::move(request);
        return;
    }
    start(std::move(request));
}

void ViewRebuilder::start(ViewRequest request) {
    const uint64_t number = requested_;
    worker_ = std::thread(
        [this, number, request = std::move(request), last = last_, spare = std::exchange(spare_, nullptr)]() mutable {
            Result<ViewBuild> result = [&]() -> Result<ViewBuild> {
                // An exception leaving the thread's function would end the program, so it becomes
                // a failed result.
                try {
                    return BuildView(std::move(request), programFolder_, logFolder_, last.get(), spare.get());
                } catch (const std::exception& e) {
                    return Error{ErrorNumber::Unnumbered, e.what()};
                }
            }();
            if (result) result->number = number;
            // Runs on the window thread; dropped by Qt if the rebuilder is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, result = std::make_shared<Result<ViewBuild>>(std::move(result))]() mutable {
                    finish(std::move(*result));
                },
                Qt::QueuedConnection);
        });
}

void ViewRebuilder::finish(Result<ViewBuild> result) {
    // Must come before start, which assigns worker_: assigning over a joinable thread ends the
    // program.
    worker_.join();
    // Read before the emit below moves the result away; a failed build leaves the earlier data in
    // use.
    if (result) last_ = std::make_shared<const PreviousBuild>(PreviousOf(*result));
    if (pending_) {
        ViewRequest next = std::move(*pending_);
        // A moved-from optional still holds a value, so without the reset the same request would
        // seem to wait again.
        pending_.reset();
        start(std::move(next));
    }
    if (result)
        emit built(std::make_shared<ViewBuild>(std::move(*result)));
    else
        emit failed(QString::fromStdString(result.error().description));
}

} // namespace orvalis::editor

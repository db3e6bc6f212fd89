#include "editor/view3d/ViewRebuilder.h"

#include <QMetaObject>

namespace orvalis::editor {

Result<ViewBuild> BuildView(ViewRequest request, const std::filesystem::path& programFolder,
                            const std::filesystem::path& logFolder, const WaterShapes* previousWater) {
    auto members = EncodeSnapshotMembers(std::move(request.snapshot));
    if (!members) return members.error();
    auto view =
        BuildViewWorld({std::move(members->heightMap), std::move(members->settings), std::move(members->objectList)},
                       logFolder, previousWater);
    if (!view) return view.error();
    ViewBuild build{std::move(*view), std::nullopt, request.decodeTiles, {}, 0};
    if (request.decodeTiles) build.tiles = DecodeTextureTiles(programFolder, request.textureFolder);
    if (auto sky = DecodeSkyTextures(programFolder, build.view.world.Settings.SkyTextureNames)) {
        build.sky = std::move(*sky);
    } else {
        WorldSettings& settings = build.view.world.Settings;
        const QRgb plain = PlainSkyColour(settings);
        build.sky = PlainSky(plain);
        settings.fogRed = static_cast<uint8_t>(qRed(plain));
        settings.fogGreen = static_cast<uint8_t>(qGreen(plain));
        settings.fogBlue = static_cast<uint8_t>(qBlue(plain));
    }
    return build;
}

ViewRebuilder::ViewRebuilder(std::filesystem::path programFolder, std::filesystem::path logFolder, QObject* parent)
    : QObject(parent), programFolder_(std::move(programFolder)), logFolder_(std::move(logFolder)) {}

ViewRebuilder::~ViewRebuilder() {
    if (worker_.joinable()) worker_.join();
}

void ViewRebuilder::request(ViewRequest request) {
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
    worker_ = std::thread([this, number, request = std::move(request), water = lastWater_]() mutable {
        Result<ViewBuild> result = [&]() -> Result<ViewBuild> {
            try {
                return BuildView(std::move(request), programFolder_, logFolder_, water.get());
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
    worker_.join();
    if (result) {
        const viewer::LoadedWorld& world = result->view.world;
        lastWater_ = std::make_shared<const WaterShapes>(
            WaterShapes{world.WaterLevel, world.Settings.WaterRoughness, world.WaterFrames});
    }
    if (pending_) {
        ViewRequest next = std::move(*pending_);
        pending_.reset();
        start(std::move(next));
    }
    if (result)
        emit built(std::make_shared<ViewBuild>(std::move(*result)));
    else
        emit failed(QString::fromStdString(result.error().description));
}

} // namespace orvalis::editor

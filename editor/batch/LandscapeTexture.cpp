#include "editor/batch/LandscapeTexture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include "editor/document/Landscape.h"
#include "editor/document/PreviewImage.h"
#include "editor/texture/TileFiles.h"
#include "shared/FileLookup.h"
#include "shared/FileName.h"
#include "shared/OneLineText.h"
#include "shared/pictures/PictureDecoding.h"

namespace orvalis::editor {

namespace {
constexpr int kTexelsPerStep = 8;
constexpr int kCoveredTexels = kGrid * kTexelsPerStep; // 4000; the rest of the last tiles is black
constexpr int kJpegQuality = 90;

std::filesystem::path TilePath(const std::filesystem::path& programFolder, const std::string& name, int x, int y) {
    return ResolveIgnoringCase(programFolder, std::filesystem::path("tex") / name / TileFileName(x, y));
}

bool AnyTileExists(const std::filesystem::path& programFolder, const std::string& name) {
    for (int x = 0; x < kTilesPerSide; ++x)
        for (int y = 0; y < kTilesPerSide; ++y)
            if (std::filesystem::exists(TilePath(programFolder, name, x, y))) return true;
    return false;
}

QImage PreviewColours(const std::vector<float>& heights, float waterLevel) {
    QImage image(kGrid, kGrid, QImage::Format_RGB32);
    for (int y = 0; y < kGrid; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kGrid; ++x) line[x] = 0xFF000000u | PreviewColour(heights[CellIndex(x, y)], waterLevel);
    }
    return image;
}

Result<QImage> TileMosaic(const std::filesystem::path& programFolder, const std::string& name) {
    QImage mosaic(kCoveredTexels, kCoveredTexels, QImage::Format_RGB32);
    QPainter painter(&mosaic);
    for (int x = 0; x < kTilesPerSide; ++x)
        for (int y = 0; y < kTilesPerSide; ++y) {
            const auto path = TilePath(programFolder, name, x, y);
            auto tile = LoadPicture(path);
            if (!tile)
                return MakeError(tile.error().number, "Cannot embed the texture map: " + tile.error().description);
            if (tile->width() != kTileSide || tile->height() != kTileSide)
                return MakeError(ErrorNumber::InvalidFileFormat,
                                 "Cannot embed the texture map: " + OneLineText(path.string()) + " is not 256 x 256");
            painter.drawImage(x * kTileSide, y * kTileSide, *tile);
        }
    return mosaic;
}
} // namespace

Result<LandscapeTexture> MakeLandscapeTexture(const std::filesystem::path& programFolder, const std::string& name,
                                              const std::vector<float>& heights, float waterLevel) {
    if (name.empty() || !IsBareFileName(name) || !AnyTileExists(programFolder, name))
        return LandscapeTexture{PreviewColours(heights, waterLevel), 1, false};
    auto mosaic = TileMosaic(programFolder, name);
    if (!mosaic) return mosaic.error();
    return LandscapeTexture{std::move(*mosaic), kTexelsPerStep, true};
}

Result<EncodedPicture> EncodeLandscapeTexture(const LandscapeTexture& texture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, texture.fromTiles ? "jpeg" : "png");
    if (texture.fromTiles) writer.setQuality(kJpegQuality);
    if (!writer.write(texture.image))
        return MakeError(ErrorNumber::OutOfMemory, "Cannot encode the texture: " + writer.errorString().toStdString());
    return EncodedPicture{bytes.toStdString(), texture.fromTiles ? "image/jpeg" : "image/png"};
}

} // namespace orvalis::editor

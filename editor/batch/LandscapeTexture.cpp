/*
 * Produces the picture that colours the exported terrain and encodes it for embedding.
 * MakeLandscapeTexture asks HasTextureTiles which source applies: a mosaic of tile files read in
 * parallel, or one pixel per grid cell coloured from height and water level. The choice travels on
 * in the result's fromTiles and texelsPerStep, and EncodeLandscapeTexture picks the file format
 * from it. Once a single tile is found there is no way back to the preview colours: a tile that
 * fails to load fails the whole texture.
 */
#include "editor/batch/LandscapeTexture.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstring>

#include "editor/document/ColumnBlocks.h"
#include "editor/document/Landscape.h"
#include "editor/document/PreviewImage.h"
#include "editor/texture/TileFiles.h"
#include "shared/FileLookup.h"
#include "shared/FileName.h"
#include "shared/OneLineText.h"
#include "shared/pictures/PictureDecoding.h"

namespace orvalis::editor {

namespace {
constexpr int kCoveredTexels = kGrid * kTileTexelsPerStep; // 4000; the rest of the last tiles is black
constexpr int kJpegQuality = 90;

std::filesystem::path TilePath(const std::filesystem::path& programFolder, const std::string& name, int x, int y) {
    return ResolveIgnoringCase(programFolder, std::filesystem::path("tex") / name / TileFileName(x, y));
}

// Stops at the first tile found, so only a folder without tiles costs a lookup for every tile
// position.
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
        // Format_RGB32 expects the top byte of each pixel to be 0xFF, so it is set here whatever
        // the colour function leaves there.
        for (int x = 0; x < kGrid; ++x) line[x] = 0xFF000000u | PreviewColour(heights[CellIndex(x, y)], waterLevel);
    }
    return image;
}

// The picture's pixels as the threads write them: taken once, before they start, so no thread
// calls into the shared QImage.
struct MosaicPixels {
    uchar* bits;
    qsizetype bytesPerLine;
};

// Copies the part of one tile that covers the grid into its place.
void PlaceTile(const MosaicPixels& mosaic, const QImage& tile, int tileX, int tileY) {
    // The row copy below counts four bytes a pixel, so a tile in another format, such as a 24-bit
    // or palette picture, has to be converted first.
    const QImage rgb = tile.format() == QImage::Format_RGB32 ? tile : tile.convertToFormat(QImage::Format_RGB32);
    const int left = tileX * kTileSide, top = tileY * kTileSide;
    // Tiles in the last column and row are cut: tile 15 starts at texel 15 × 256 = 3840, so
    // min(256, 4000 - 3840) leaves 160. Copying the full 256 would run past the row's end.
    const int width = std::min(kTileSide, kCoveredTexels - left), height = std::min(kTileSide, kCoveredTexels - top);
    for (int s = 0; s < height; ++s)
        std::memcpy(mosaic.bits + size_t(top + s) * size_t(mosaic.bytesPerLine) + size_t(left) * 4,
                    rgb.constScanLine(s), size_t(width) * 4);
}

Result<void> LoadTile(const MosaicPixels& mosaic, const std::filesystem::path& programFolder, const std::string& name,
                      int x, int y) {
    const auto path = TilePath(programFolder, name, x, y);
    auto tile = LoadPicture(path);
    if (!tile) return MakeError(tile.error().number, "Cannot embed the texture map: " + tile.error().description);
    // PlaceTile copies rows without looking at the tile's size, so a smaller picture must be
    // turned away here or the copy would read beyond its pixels.
    if (tile->width() != kTileSide || tile->height() != kTileSide)
        return MakeError(ErrorNumber::InvalidFileFormat,
                         "Cannot embed the texture map: " + OneLineText(path.string()) + " is not 256 x 256");
    PlaceTile(mosaic, *tile, x, y);
    return {};
}

// The tiles are read side by side, each writing only its own part of the picture; the first
// failure in tile order is the one reported.
Result<QImage> TileMosaic(const std::filesystem::path& programFolder, const std::string& name) {
    QImage mosaic(kCoveredTexels, kCoveredTexels, QImage::Format_RGB32);
    if (mosaic.isNull()) return MakeError(ErrorNumber::OutOfMemory, "Out of memory: no room for the texture map");
    // The non-const bits() call detaches the image if its data is shared, so it has to happen
    // once, before the threads start. The pointer stays valid as long as mosaic is neither copied
    // and changed nor destroyed.
    const MosaicPixels pixels{mosaic.bits(), mosaic.bytesPerLine()};
    // One slot per tile, sized beforehand, so the threads store their results without a lock and
    // without moving the vector.
    std::vector<Result<void>> outcomes(kTilesPerSide * kTilesPerSide);
    RunColumnBlocks(
        {kTilesPerSide * kTilesPerSide, 1}, ResolveThreadCount(0),
        [&](int tile) {
            // Tile numbers run down the columns: with 16 tiles a side, tile 17 is x = 1, y = 1 and
            // tile 16 is x = 1, y = 0.
            outcomes[size_t(tile)] = LoadTile(pixels, programFolder, name, tile / kTilesPerSide, tile % kTilesPerSide);
        },
        [](int) {});
    for (const auto& outcome : outcomes)
        if (!outcome) return outcome.error();
    return mosaic;
}
} // namespace

Result<LandscapeTexture> MakeLandscapeTexture(const std::filesystem::path& programFolder, const std::string& name,
                                              const std::vector<float>& heights, float waterLevel) {
    if (!HasTextureTiles(programFolder, name)) return LandscapeTexture{PreviewColours(heights, waterLevel), 1, false};
    auto mosaic = TileMosaic(programFolder, name);
    if (!mosaic) return mosaic.error();
    return LandscapeTexture{std::move(*mosaic), kTileTexelsPerStep, true};
}

bool HasTextureTiles(const std::filesystem::path& programFolder, const std::string& name) {
    // The name is checked before it becomes part of a path, so a refused name causes no disk
    // lookup and the caller falls back to the preview colours.
    return !name.empty() && IsBareFileName(name) && AnyTileExists(programFolder, name);
}

Result<EncodedPicture> EncodeLandscapeTexture(const LandscapeTexture& texture) {
    QByteArray bytes;
    // The buffer writes into bytes through a pointer, so bytes must be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, texture.fromTiles ? "jpeg" : "png");
    if (texture.fromTiles) writer.setQuality(kJpegQuality);
    if (!writer.write(texture.image))
        return MakeError(ErrorNumber::OutOfMemory, "Cannot encode the texture: " + writer.errorString().toStdString());
    // The MIME type hangs on the same flag as the writer's format above; change the two together,
    // or readers will decode the picture as the wrong type.
    return EncodedPicture{bytes.toStdString(), texture.fromTiles ? "image/jpeg" : "image/png"};
}

} // namespace orvalis::editor

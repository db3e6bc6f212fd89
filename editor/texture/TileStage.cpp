// Saving the texture as 16 × 16 tile bitmaps.
#include "editor/texture/TextureGeneratorBuffers.h"

namespace orvalis::editor {

namespace {

// Tile pixel (c, s) is texel (256·X + c, 256·Y + s); beyond 3999 the buffer is still black.
void CopyTile(const TexelImage& texels, int tileX, int tileY, TileBitmap& tile) {
    for (int s = 0; s < kTileSide; ++s) {
        const Texel* source = texels.row(kTileSide * tileY + s) + kTileSide * tileX;
        uint8_t* target = tile.bgrRow(s);
        for (int c = 0; c < kTileSide; ++c) {
            target[3 * c] = source[c].blue;
            target[3 * c + 1] = source[c].green;
            target[3 * c + 2] = source[c].red;
        }
    }
}

} // namespace

Result<void> TextureGenerator::SaveTiles(const std::filesystem::path& programFolder, const std::string& name,
                                         EditorHost& host) {
    const std::filesystem::path folder = TileFolder(programFolder, name);
    if (folder.empty())
        return MakeError(ErrorNumber::PathNotFound, "there is no tex folder in " + programFolder.string());
    if (auto prepared = PrepareTileFolder(folder); !prepared) return prepared;
    int saved = 0;
    for (int x = 0; x < kTilesPerSide; ++x) {
        for (int y = 0; y < kTilesPerSide; ++y) {
            CopyTile(buffers_->TextureImage, x, y, buffers_->tile);
            if (auto tile = buffers_->tile.SaveTo(folder / TileFileName(x, y)); !tile) return tile;
            ++saved;
            host.setProgressWidth(float(saved) * 0.25f + 436.0f);
            host.processEvents();
        }
        host.setCaption("Saving Textures... " + PercentText(x, kTilesPerSide - 1));
        host.processEvents();
    }
    return {};
}

} // namespace orvalis::editor

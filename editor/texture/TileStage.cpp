// Saving the texture as 16 × 16 tile bitmaps: the tiles are written while the synthesis goes on,
// and this stage reports them in their order once the synthesis is done.
#include "editor/texture/TextureGeneratorBuffers.h"
#include "editor/texture/TileWriter.h"

namespace orvalis::editor {

Result<void> TextureGenerator::SaveTiles(TileWriter& writer, EditorHost& host) {
    int saved = 0;
    for (int x = 0; x < kTilesPerSide; ++x) {
        for (int y = 0; y < kTilesPerSide; ++y) {
            if (auto tile = writer.WaitForTile(x, y); !tile) return tile;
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

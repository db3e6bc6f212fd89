#include "editor/texture/TileWriter.h"

#include <algorithm>

#include "editor/texture/TileFiles.h"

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

// The last texel column a tile column holds that the synthesis writes.
int LastColumnOf(int tileX) { return std::min(kTileSide * tileX + kTileSide, kTextureSide) - 1; }

} // namespace

TileWriter::TileWriter(const TexelImage& texels, std::filesystem::path folder)
    : texels_(texels), folder_(std::move(folder)), thread_([this] { WriteAll(); }) {}

TileWriter::~TileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

void TileWriter::ColumnDone(int column) {
    const int tileX = column / kTileSide;
    if (column != LastColumnOf(tileX)) return;
    {
        std::lock_guard lock(mutex_);
        readyTileColumns_ = std::max(readyTileColumns_, tileX + 1);
    }
    changed_.notify_all();
}

Result<void> TileWriter::WaitForTile(int tileX, int tileY) {
    const int tile = tileX * kTilesPerSide + tileY;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return writtenTiles_ > tile || failure_; });
    if (writtenTiles_ > tile) return {};
    return *failure_;
}

void TileWriter::WriteAll() {
    TileBitmap tile;
    bool prepared = false;
    for (int x = 0; x < kTilesPerSide; ++x) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return readyTileColumns_ > x || stopping_; });
            if (stopping_) return;
        }
        if (!prepared && !folder_.empty()) {
            if (auto ready = PrepareTileFolder(folder_); !ready) {
                fail(ready.error());
                return;
            }
        }
        prepared = true;
        for (int y = 0; y < kTilesPerSide; ++y) {
            const Result<void> written = WriteTile(x, y, tile);
            if (!written) {
                fail(written.error());
                return;
            }
            {
                std::lock_guard lock(mutex_);
                ++writtenTiles_;
            }
            changed_.notify_all();
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
    }
}

void TileWriter::fail(Error error) {
    {
        std::lock_guard lock(mutex_);
        failure_ = std::move(error);
    }
    changed_.notify_all();
}

Result<void> TileWriter::WriteTile(int tileX, int tileY, TileBitmap& tile) {
    if (folder_.empty()) return MakeError(ErrorNumber::PathNotFound, "there is no tile folder");
    CopyTile(texels_, tileX, tileY, tile);
    return tile.SaveTo(folder_ / TileFileName(tileX, tileY));
}

} // namespace orvalis::editor

#include "editor/texture/TileWriter.h"

#include <algorithm>

#include "editor/texture/TileFiles.h"

namespace orvalis::editor {

namespace {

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

void TileWriter::BeforeColouring(int firstColumn) {
    const int tileX = firstColumn / kTileSide;
    std::unique_lock lock(mutex_);
    changed_.wait(lock,
                  [&] { return tileX <= writtenTiles_ / kTilesPerSide + kColumnsAhead || failure_ || stopping_; });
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
            const Result<void> written = WriteTile(x, y);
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

Result<void> TileWriter::WriteTile(int tileX, int tileY) {
    if (folder_.empty()) return MakeError(ErrorNumber::PathNotFound, "there is no tile folder");
    return SaveTextureTile(texels_, tileX, tileY, folder_ / TileFileName(tileX, tileY));
}

} // namespace orvalis::editor

#include "editor/texture/TileWriter.h"

#include <algorithm>
#include <system_error>

#include "editor/texture/TileFiles.h"

namespace orvalis::editor {

namespace {

// The last texel column a tile column holds that the synthesis writes.
int LastColumnOf(int tileX) { return std::min(kTileSide * tileX + kTileSide, kTextureSide) - 1; }

std::filesystem::path TilePath(const std::filesystem::path& folder, int tile) {
    return folder / TileFileName(tile / kTilesPerSide, tile % kTilesPerSide);
}

} // namespace

unsigned TileWritingThreads(unsigned processors) { return std::clamp(processors / 2, 1u, 4u); }

TileWriter::TileWriter(const TexelImage& texels, std::filesystem::path folder, unsigned threads)
    : texels_(texels), folder_(std::move(folder)) {
    threads = std::max(threads, 1u);
    threads_.reserve(threads);
    for (unsigned k = 0; k < threads; ++k) threads_.emplace_back([this, k] { WriteTiles(k == 0); });
}

TileWriter::~TileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    threads_.clear(); // joins them before the members they use go
}

void TileWriter::BeforeColouring(int firstColumn) {
    const int tileX = firstColumn / kTileSide;
    std::unique_lock lock(mutex_);
    changed_.wait(
        lock, [&] { return tileX <= writtenInOrder_ / kTilesPerSide + kColumnsAhead || firstFailure_ || stopping_; });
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
    changed_.wait(
        lock, [&] { return writtenInOrder_ > tile || (firstFailure_ && *firstFailure_ <= tile && inFlight_ == 0); });
    if (writtenInOrder_ > tile) return {};
    return *failure_;
}

void TileWriter::WriteTiles(bool prepares) {
    if (prepares && !Prepare()) return;
    std::unique_lock lock(mutex_);
    while (const std::optional<int> tile = TakeTile(lock)) {
        lock.unlock();
        Result<void> written = folder_.empty() ? MakeError(ErrorNumber::PathNotFound, "there is no tile folder")
                                               : SaveTextureTile(texels_, *tile / kTilesPerSide, *tile % kTilesPerSide,
                                                                 TilePath(folder_, *tile));
        lock.lock();
        Finish(*tile, std::move(written));
        changed_.notify_all();
    }
}

// At once: emptying the folder takes as long as writing a column of tiles, and the first column
// is still being coloured.
bool TileWriter::Prepare() {
    const Result<void> ready = folder_.empty() ? Result<void>{} : PrepareTileFolder(folder_);
    {
        std::lock_guard lock(mutex_);
        prepared_ = true;
        if (!ready) {
            firstFailure_ = 0;
            failure_ = ready.error();
        }
    }
    changed_.notify_all();
    return bool(ready);
}

std::optional<int> TileWriter::TakeTile(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] {
        return stopping_ || firstFailure_ || nextTile_ >= kTileCount ||
               (prepared_ && nextTile_ / kTilesPerSide < readyTileColumns_);
    });
    // After a failure every tile before it is taken already: tiles are taken in order.
    if (stopping_ || firstFailure_ || nextTile_ >= kTileCount) return std::nullopt;
    const int tile = nextTile_++;
    ++inFlight_;
    return tile;
}

// Under the lock, so that whoever sees no write in flight sees the folder as it stays.
void TileWriter::Finish(int tile, Result<void> written) {
    --inFlight_;
    std::error_code ignored;
    if (!written) {
        if (firstFailure_ && *firstFailure_ < tile) return;
        firstFailure_ = tile;
        failure_ = written.error();
        // Tiles after it that other threads wrote meanwhile are not kept.
        for (int later = tile + 1; later < kTileCount; ++later) {
            if (!written_[size_t(later)]) continue;
            written_[size_t(later)] = false;
            std::filesystem::remove(TilePath(folder_, later), ignored);
        }
        return;
    }
    if (firstFailure_ && tile > *firstFailure_) {
        std::filesystem::remove(TilePath(folder_, tile), ignored);
        return;
    }
    written_[size_t(tile)] = true;
    while (writtenInOrder_ < kTileCount && written_[size_t(writtenInOrder_)]) ++writtenInOrder_;
}

} // namespace orvalis::editor

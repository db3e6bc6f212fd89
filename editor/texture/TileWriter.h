#pragma once
// Writes the texture's tiles while later columns of the texture are still being coloured: the
// tiles of a column of 16 as soon as all its texels are done, to the files a write after the
// synthesis would use, each straight from the texture's rows. Several threads write at once
// (one file system holds many writes in flight), taking the tiles in writing order (X outer,
// Y inner). The tile folder is prepared (made, its bitmaps deleted) as soon as the writer starts,
// while the first tile column is still being coloured.
//
// The outcome is that of writing the tiles in turn: the first tile in that order that cannot be
// written ends the writing, and a later tile another thread wrote meanwhile is deleted again.
//
// The synthesis is held back while it is more than kColumnsAhead tile columns ahead of the
// writing: its workers would otherwise take the processors the writing needs and leave most of
// it until after the synthesis.
#include <array>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "editor/texture/TexelColumnSink.h"
#include "editor/texture/TextureBuffers.h"
#include "editor/texture/TileFiles.h"

namespace orvalis::editor {

// Writing threads for a render using `processors` processors: one per two, from one to four.
// With fewer the colouring workers keep the writing waiting for a processor.
unsigned TileWritingThreads(unsigned processors);

class TileWriter final : public TexelColumnSink {
  public:
    static constexpr int kColumnsAhead = 4;
    static constexpr int kTileCount = kTilesPerSide * kTilesPerSide;

    // `folder` empty: there is nowhere to write, so the first tile fails.
    TileWriter(const TexelImage& texels, std::filesystem::path folder, unsigned threads = 1);
    // Writes nothing more once the tiles in hand are done (a render stopped before its end).
    ~TileWriter() override;
    TileWriter(const TileWriter&) = delete;
    TileWriter& operator=(const TileWriter&) = delete;

    // Waits while the tile column of `firstColumn` is more than kColumnsAhead columns beyond the
    // last one written (not once the writing has ended).
    void BeforeColouring(int firstColumn) override;
    // The texel column `column` and every one before it are final (called in increasing order).
    void ColumnDone(int column) override;
    // Waits until tile (x, y) and every tile before it are written, or one of them cannot be:
    // then, once no write is in flight any more, the reason of the first failure in order.
    Result<void> WaitForTile(int tileX, int tileY);

  private:
    void WriteTiles(bool prepares);
    bool Prepare();
    // The next tile to write, once its column is ready; none when the writing is over.
    std::optional<int> TakeTile(std::unique_lock<std::mutex>& lock);
    void Finish(int tile, Result<void> written); // under the lock

    const TexelImage& texels_;
    const std::filesystem::path folder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int readyTileColumns_ = 0; // tile columns whose texels are all final
    bool prepared_ = false;
    int nextTile_ = 0;       // in writing order
    int writtenInOrder_ = 0; // tiles 0 .. writtenInOrder_ - 1 are all written
    int inFlight_ = 0;
    std::array<bool, kTileCount> written_{}; // and kept
    std::optional<int> firstFailure_;        // the first tile in order that could not be written
    std::optional<Error> failure_;           // and why
    bool stopping_ = false;
    std::vector<std::jthread> threads_; // last: started once the members above exist
};

} // namespace orvalis::editor

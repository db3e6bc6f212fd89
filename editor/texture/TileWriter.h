#pragma once
// Writes the texture's tiles on a thread of its own while later columns of the texture are still
// being coloured: a column of 16 tiles as soon as all its texels are done, in the order and to the
// files a write after the synthesis would use, each straight from the texture's rows. The tile folder is
// prepared (made, its bitmaps deleted) before the first tile. The first tile that cannot be
// written ends the writing: no later tile is written, as if the tiles were written in turn.
// The synthesis is held back while it is more than kColumnsAhead tile columns ahead of the
// writing: its workers would otherwise take the processors the writer needs and leave most of the
// writing until after the synthesis.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "editor/texture/TexelColumnSink.h"
#include "editor/texture/TextureBuffers.h"
#include "editor/texture/TileFiles.h"

namespace orvalis::editor {

class TileWriter final : public TexelColumnSink {
  public:
    static constexpr int kColumnsAhead = 4;

    // `folder` empty: there is nowhere to write, so the first tile fails.
    TileWriter(const TexelImage& texels, std::filesystem::path folder);
    // Writes nothing more once the tile in hand is done (a render stopped before its end).
    ~TileWriter() override;
    TileWriter(const TileWriter&) = delete;
    TileWriter& operator=(const TileWriter&) = delete;

    // Waits while the tile column of `firstColumn` is more than kColumnsAhead columns beyond the
    // last one written (not once the writing has ended).
    void BeforeColouring(int firstColumn) override;
    // The texel column `column` and every one before it are final (called in increasing order).
    void ColumnDone(int column) override;
    // Waits until tile (x, y) is written, or cannot be: then the reason of the first failure.
    Result<void> WaitForTile(int tileX, int tileY);

  private:
    void WriteAll();
    void fail(Error error);
    Result<void> WriteTile(int tileX, int tileY);

    const TexelImage& texels_;
    const std::filesystem::path folder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int readyTileColumns_ = 0;     // tile columns whose texels are all final
    int writtenTiles_ = 0;         // in writing order: x outer, y inner
    std::optional<Error> failure_; // of the first tile that could not be written
    bool stopping_ = false;
    std::jthread thread_; // last: started once the members above exist
};

} // namespace orvalis::editor

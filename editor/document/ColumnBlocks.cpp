/*
 * Hands blocks of columns to worker threads while the calling thread reports their columns in
 * order. Workers take block numbers from a shared counter and flag each finished block in
 * FinishedBlocks; the caller waits on those flags from block 0 upwards. With one worker or fewer,
 * everything runs inline on the caller.
 */
#include "editor/document/ColumnBlocks.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "shared/ProcessorCount.h"

namespace orvalis::editor {

unsigned ResolveThreadCount(unsigned requested) { return requested != 0 ? requested : UsableProcessorCount(); }

namespace {

void RunInline(const ColumnBlocks& layout, const std::function<void(int)>& work,
               const std::function<void(int)>& columnDone) {
    for (int block = 0; block < layout.blockCount(); ++block) {
        work(block);
        for (int c = layout.firstColumn(block); c < layout.endColumn(block); ++c) columnDone(c);
    }
}

// Blocks finished by the workers, waited for by the reporting thread.
class FinishedBlocks {
  public:
    explicit FinishedBlocks(int count) : done_(size_t(count), false) {}
    // Neighbouring vector<bool> flags share storage, so even different blocks must be marked under
    // the mutex.
    void markDone(int block) {
        {
            std::lock_guard lock(mutex_);
            done_[size_t(block)] = true;
        }
        changed_.notify_all();
    }
    void waitFor(int block) {
        std::unique_lock lock(mutex_);
        // The flag is tested before sleeping, so a block marked before the wait began returns at
        // once.
        changed_.wait(lock, [&] { return bool(done_[size_t(block)]); });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> done_;
};

} // namespace

void RunColumnBlocks(const ColumnBlocks& layout, unsigned threads, const std::function<void(int block)>& work,
                     const std::function<void(int column)>& columnDone) {
    const int blocks = layout.blockCount();
    // Never more workers than blocks: 8 threads for 3 blocks give 3 workers. Zero threads or zero
    // blocks also end up inline.
    const unsigned workerCount = std::min<unsigned>(threads, unsigned(std::max(blocks, 1)));
    if (workerCount <= 1) return RunInline(layout, work, columnDone);

    FinishedBlocks finished(blocks);
    std::atomic<int> nextBlock{0};
    // Declared after the flags and the counter, so the threads are joined before either is
    // destroyed.
    std::vector<std::jthread> workers;
    workers.reserve(workerCount);
    for (unsigned w = 0; w < workerCount; ++w) {
        workers.emplace_back([&] {
            for (int block = nextBlock++; block < blocks; block = nextBlock++) {
                work(block);
                finished.markDone(block);
            }
        });
    }
    for (int block = 0; block < blocks; ++block) {
        finished.waitFor(block);
        for (int c = layout.firstColumn(block); c < layout.endColumn(block); ++c) columnDone(c);
    }
}

} // namespace orvalis::editor

/*
 * Workers claim file indices in order under one mutex, prepare the files without holding it, and
 * store each result in the slot of its index. The taker waits for the slot at its own position, so
 * files may finish in any order and still come out in list order. Each take moves the window on
 * and wakes the workers.
 */
#include "viewer/render/TexturePrefetcher.h"

#include <algorithm>

namespace orvalis::viewer {

TexturePrefetcher::TexturePrefetcher(std::vector<std::filesystem::path> files, Prepare prepare, int workers,
                                     size_t lookahead)
    : files_(std::move(files)), prepare_(std::move(prepare)), lookahead_(std::max<size_t>(lookahead, 1)),
      slots_(files_.size()) {
    // One worker starts even for an empty list, and it returns at once.
    const int count = std::clamp(workers, 1, static_cast<int>(std::max<size_t>(files_.size(), 1)));
    for (int i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

TexturePrefetcher::~TexturePrefetcher() {
    {
        // Set under the mutex, so a worker about to sleep cannot miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    workers_.clear(); // joins
}

void TexturePrefetcher::Work() {
    for (;;) {
        size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            // With a lookahead of 2 and nothing taken, files 0 and 1 start and file 2 waits for
            // the first take.
            workAvailable_.wait(lock,
                                [this] { return stopping_ || next_ >= files_.size() || next_ < taken_ + lookahead_; });
            if (stopping_ || next_ >= files_.size()) return;
            index = next_++;
        }
        PreparedTexture item;
        try {
            item = prepare_(files_[index]);
        } catch (...) {
            item = PreparedTexture{};
            item.failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            slots_[index] = std::move(item);
        }
        itemReady_.notify_all();
    }
}

std::optional<PreparedTexture> TexturePrefetcher::TakeNext() {
    std::unique_lock lock(mutex_);
    if (taken_ >= files_.size()) return std::nullopt;
    itemReady_.wait(lock, [this] { return slots_[taken_].has_value(); });
    std::optional<PreparedTexture> item = std::move(slots_[taken_]);
    // A moved-from optional still reports a value; without the reset PreparedAhead would count it.
    slots_[taken_].reset();
    ++taken_;
    lock.unlock();
    workAvailable_.notify_all();
    return item;
}

size_t TexturePrefetcher::PreparedAhead() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s.has_value(); }));
}

} // namespace orvalis::viewer

/*
 * Checks that files prepared on worker threads come back from TakeNext in list order, with an
 * empty result after the last. The constructor takes the files, the function that prepares one,
 * the number of workers and the lookahead, which limits the items prepared beyond those taken. A
 * file whose preparation throws still takes its turn, as an item carrying the exception. What the
 * function captures by reference is declared before the prefetcher, so it outlives the workers.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "viewer/render/TexturePrefetcher.h"

namespace orvalis::viewer {
namespace {

std::vector<std::filesystem::path> Files(int count) {
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < count; ++i) files.emplace_back("file" + std::to_string(i));
    return files;
}

// Each item carries its file's index (in fileBytes), so the order can be checked.
PreparedTexture Numbered(const std::filesystem::path& file) {
    PreparedTexture item;
    // "file12" gives 12: the four letters of "file" are cut off, so the names must keep that
    // prefix.
    item.fileBytes = std::stoul(file.string().substr(4));
    return item;
}

TEST(TexturePrefetcherTest, HandsOutItemsInListOrderEvenWhenTheyFinishOutOfOrder) {
    // The first item is held until the second is done, so the second is finished first.
    std::promise<void> secondDone;
    std::shared_future<void> second = secondDone.get_future().share();
    TexturePrefetcher prefetcher(
        Files(6),
        [&](const std::filesystem::path& file) {
            PreparedTexture item = Numbered(file);
            // Item 0 blocks its worker until item 1 is prepared, so this needs two workers and
            // room for two items; with one it would wait for ever.
            if (item.fileBytes == 0) second.wait();
            if (item.fileBytes == 1) secondDone.set_value();
            return item;
        },
        2, 4);
    for (size_t k = 0; k < 6; ++k) {
        auto item = prefetcher.TakeNext();
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->fileBytes, k);
        EXPECT_FALSE(item->failure);
    }
    EXPECT_FALSE(prefetcher.TakeNext().has_value());
}

TEST(TexturePrefetcherTest, AFailureReachesTheTakerInItsTurn) {
    TexturePrefetcher prefetcher(
        Files(4),
        [](const std::filesystem::path& file) {
            if (file == "file2") throw std::runtime_error("undecodable");
            return Numbered(file);
        },
        3, 8);
    for (size_t k = 0; k < 2; ++k) EXPECT_FALSE(prefetcher.TakeNext()->failure);
    const auto failed = prefetcher.TakeNext();
    ASSERT_TRUE(failed->failure);
    EXPECT_THROW(std::rethrow_exception(failed->failure), std::runtime_error);
    // The failure ends neither the workers nor the list: item 3 still arrives.
    EXPECT_FALSE(prefetcher.TakeNext()->failure);
}

TEST(TexturePrefetcherTest, PreparesNoMoreThanTheLookaheadBeyondWhatWasTaken) {
    std::atomic<int> started{0};
    // Four workers against a lookahead of 3, so the limit must come from the lookahead and not
    // from a shortage of threads.
    TexturePrefetcher prefetcher(
        Files(20),
        [&](const std::filesystem::path& file) {
            ++started;
            return Numbered(file);
        },
        4, 3);
    // Bounded wait for the workers to fill the lookahead; they may not go beyond it.
    for (int poll = 0; poll < 10000 && prefetcher.PreparedAhead() < 3; ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(prefetcher.PreparedAhead(), 3u);
    EXPECT_EQ(started.load(), 3);
    EXPECT_EQ(prefetcher.TakeNext()->fileBytes, 0u);
    // Taking one item frees one place: 1 taken + 3 ahead = 4 started.
    for (int poll = 0; poll < 10000 && started.load() < 4; ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(started.load(), 4);
}

TEST(TexturePrefetcherTest, StopsWithItemsLeftUntaken) {
    std::atomic<int> started{0};
    {
        TexturePrefetcher prefetcher(
            Files(50),
            [&](const std::filesystem::path& file) {
                ++started;
                return Numbered(file);
            },
            4, 5);
        EXPECT_EQ(prefetcher.TakeNext()->fileBytes, 0u);
    } // the destructor returns with 49 items never taken
    // At most 1 taken and 5 ahead were begun; fewer when the destructor comes before the workers
    // have filled the lookahead.
    EXPECT_LE(started.load(), 1 + 5);
}

} // namespace
} // namespace orvalis::viewer

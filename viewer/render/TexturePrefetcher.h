#pragma once
// Prepares texture files on worker threads ahead of the thread that uploads them. Items are
// handed out strictly in the order of the file list; at most `lookahead` items wait beyond the
// last one taken, so memory stays bounded however slowly they are taken.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "viewer/render/RenderDevice.h"

namespace orvalis::viewer {

struct PreparedTexture {
    TextureImage image;
    size_t fileBytes = 0;
    std::exception_ptr failure; // what preparing threw; the taker rethrows it in its turn
};

class TexturePrefetcher {
  public:
    using Prepare = std::function<PreparedTexture(const std::filesystem::path&)>;

    TexturePrefetcher(std::vector<std::filesystem::path> files, Prepare prepare, int workers, size_t lookahead);
    ~TexturePrefetcher(); // stops the workers and waits for them
    TexturePrefetcher(const TexturePrefetcher&) = delete;
    TexturePrefetcher& operator=(const TexturePrefetcher&) = delete;

    // The next item in list order, waiting until it is prepared; empty after the last.
    std::optional<PreparedTexture> TakeNext();
    size_t PreparedAhead() const; // prepared items not yet taken

  private:
    void Work();

    const std::vector<std::filesystem::path> files_;
    const Prepare prepare_;
    const size_t lookahead_;
    mutable std::mutex mutex_;
    std::condition_variable workAvailable_, itemReady_;
    std::vector<std::optional<PreparedTexture>> slots_;
    size_t next_ = 0;  // the next file a worker starts on
    size_t taken_ = 0; // items handed out
    bool stopping_ = false;
    std::vector<std::jthread> workers_; // last: they start after everything above exists
};

} // namespace orvalis::viewer

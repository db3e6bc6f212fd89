#include "viewer/world/meshimport/MeshParserStandby.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "viewer/world/meshimport/MeshParserPath.h"
#include "viewer/world/meshimport/MeshRequest.h"

namespace orvalis::viewer {
namespace {

constexpr std::size_t kWaitingParsers = 2;

// Well inside the parser's own idle limit, so a parser handed a request has not given up on it.
constexpr auto kFreshFor = kParserIdleLimit / 3 * 2;

bool IsFresh(const ChildProcess& child, const std::filesystem::path& executable) {
    return child.executable() == executable && ChildProcess::Clock::now() - child.started() < kFreshFor;
}

// Up to two parsers wait, started by a background thread, so that loads in quick succession find one
// that has finished warming up, and the caller never waits for a start it did not need.
class Standby {
  public:
    Standby() = default;
    Standby(const Standby&) = delete;
    Standby& operator=(const Standby&) = delete;

    ~Standby() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (starter_.joinable()) starter_.join();
    }

    std::optional<ChildProcess> Take(const std::filesystem::path& executable) {
        std::unique_lock lock(mutex_);
        // A start already under way is nearly done; a second one would cost the full price.
        changed_.wait(lock, [&] { return !starting_ || *starting_ != executable; });
        std::optional<ChildProcess> taken;
        while (!waiting_.empty() && !taken) {
            if (IsFresh(waiting_.front(), executable)) taken.emplace(std::move(waiting_.front()));
            waiting_.pop_front();
        }
        return taken;
    }

    bool WaitForWaiting(const std::filesystem::path& executable, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            return std::any_of(waiting_.begin(), waiting_.end(),
                               [&](const ChildProcess& child) { return IsFresh(child, executable); });
        });
    }

    void Prepare(const std::filesystem::path& executable) {
        std::lock_guard lock(mutex_);
        wanted_ = executable;
        if (!starter_.joinable()) starter_ = std::thread(&Standby::StartWhenWanted, this);
        changed_.notify_all();
    }

  private:
    void StartWhenWanted() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || wanted_; });
            if (stopping_) return;
            const auto executable = *std::exchange(wanted_, std::nullopt);
            DropStale(executable);
            while (!stopping_ && waiting_.size() < kWaitingParsers) {
                starting_ = executable;
                lock.unlock();
                auto started = ChildProcess::Start(executable, {});
                lock.lock();
                if (started) waiting_.push_back(std::move(*started));
                starting_.reset();
                changed_.notify_all();
                if (!started) break;
            }
        }
    }

    // Parsers too old or for another executable are killed; the rest keep their order.
    void DropStale(const std::filesystem::path& executable) {
        std::deque<ChildProcess> fresh;
        for (auto& child : waiting_)
            if (IsFresh(child, executable)) fresh.push_back(std::move(child));
        waiting_.swap(fresh);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::filesystem::path> wanted_, starting_;
    std::deque<ChildProcess> waiting_; // killed with the program at the latest
    bool stopping_ = false;
    std::thread starter_;
};

Standby& TheStandby() {
    static Standby standby;
    return standby;
}

} // namespace

Result<ChildProcess> TakeMeshParser(const std::filesystem::path& executable) {
    if (auto waiting = TheStandby().Take(executable)) return std::move(*waiting);
    return ChildProcess::Start(executable, {});
}

void PrepareNextMeshParser(const std::filesystem::path& executable) { TheStandby().Prepare(executable); }

void StartMeshParserAhead() { PrepareNextMeshParser(MeshParserPath()); }

bool WaitForWaitingMeshParser(const std::filesystem::path& executable, std::chrono::milliseconds timeout) {
    return TheStandby().WaitForWaiting(executable, timeout);
}

} // namespace orvalis::viewer

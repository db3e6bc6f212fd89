#pragma once
// A helper executable run as a child process: a request goes to its standard input, its answer is
// read from its standard output within a time limit and an output limit.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/Result.h"
#include "viewer/world/meshimport/UniqueFd.h"

namespace orvalis::viewer {

struct ChildOutcome {
    enum class End {
        Finished,     // the child ended by itself; waitStatus tells how
        TimedOut,     // still running at the deadline: killed
        OutputTooLong // wrote more than the output limit: killed
    };
    End end = End::Finished;
    std::optional<int> waitStatus; // as waitpid reports it; empty when the status was lost
    std::string output;
};

// Killed and reaped on destruction unless it has been reaped already, so no child outlives its owner.
class ChildProcess {
  public:
    using Clock = std::chrono::steady_clock;

    // Standard input is a socket for the request, standard error /dev/null; no other descriptor is
    // inherited and signal dispositions and mask are reset. Fails only when the child cannot be started.
    static Result<ChildProcess> Start(const std::filesystem::path& executable,
                                      const std::vector<std::string>& arguments);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    const std::filesystem::path& executable() const { return executable_; }
    Clock::time_point started() const { return started_; }

    // Sends the whole request without blocking and closes the input. A child that has gone already
    // makes this fail quietly; Finish reports how it ended.
    void SendInput(std::string_view request);

    // Collects the output until the child closes it, without waiting for the child to end; past the
    // deadline or the output limit the child is killed. The outcome carries no exit status yet.
    ChildOutcome Collect(Clock::time_point deadline, std::size_t outputLimit);
    // After Collect: waits for the child to end (killed at the deadline) and records how it ended.
    void WaitForEnd(Clock::time_point deadline, ChildOutcome& outcome);
    // Leaves the child to end on its own; a background thread reaps it, so no zombie remains and the
    // caller does not wait for the child's teardown.
    void ReapInBackground();

  private:
    ChildProcess(std::filesystem::path executable, pid_t pid, UniqueFd input, UniqueFd output);
    bool WaitUntil(Clock::time_point deadline);
    void WaitForExitEvent(Clock::time_point deadline);
    bool Reap(int options);
    void Kill();

    std::filesystem::path executable_;
    Clock::time_point started_;
    pid_t pid_ = -1;
    UniqueFd pidfd_, input_, output_;
    bool reaped_ = true;
    std::optional<int> status_;
};

} // namespace orvalis::viewer

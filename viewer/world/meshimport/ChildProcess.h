#pragma once
// A helper executable run as a child process: requests go to its standard input, answers are read
// from its standard output, each within a deadline.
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

// How a read of the child's output ended.
enum class ReadEnd {
    Complete, // every byte asked for has come
    Closed,   // the child closed its output first
    TimedOut  // the deadline passed first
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

    // Sends the whole request without blocking; false when the child has closed its input (or
    // gone) or its input is full.
    bool Send(std::string_view request);
    // Ends the child's input: a helper that reads requests until their end then ends by itself.
    void CloseInput();
    // Appends `count` bytes of the child's output to `into`, or as many as come before the child
    // closes its output or the deadline passes.
    ReadEnd Read(std::string& into, std::size_t count, Clock::time_point deadline);

    // Waits until the child ends by itself, at most until the deadline; past it the child is
    // killed and this answers false. The status is then `exitStatus()`.
    bool WaitForExit(Clock::time_point deadline);
    // As waitpid reports it once the child has been reaped; empty before or when it was lost.
    const std::optional<int>& exitStatus() const { return status_; }
    // Whether the child has ended already, without waiting.
    bool HasEnded();
    void Kill();
    // Leaves the child to end on its own; a background thread reaps it, so no zombie remains and the
    // caller does not wait for the child's teardown.
    void ReapInBackground();

  private:
    ChildProcess(std::filesystem::path executable, pid_t pid, UniqueFd input, UniqueFd output);
    void WaitForExitEvent(Clock::time_point deadline);
    bool Reap(int options);

    std::filesystem::path executable_;
    Clock::time_point started_;
    pid_t pid_ = -1;
    UniqueFd pidfd_, input_, output_;
    bool reaped_ = true;
    std::optional<int> status_;
};

} // namespace orvalis::viewer

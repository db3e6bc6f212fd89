#pragma once
// Bounds on what a test may cost, so that a regression to reading gigabytes or waiting for ever
// fails the test instead of slowing the shared machine: a limit on the process's writable private
// memory (setrlimit RLIMIT_DATA: heap and anonymous mappings, which every large picture buffer is)
// and an alarm, for the whole test process or for one piece of work in a forked child. The address
// space is not limited: thread stacks and malloc arenas reserve gigabytes a GL device never uses.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "shared/testing/BoundedProcess.h"

namespace orvalis::testing {

// AddressSanitizer maps terabytes of writable shadow memory: no memory limit can hold there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMemoryCanBeLimited = false;
#else
inline constexpr bool kMemoryCanBeLimited = true;
#endif
#else
inline constexpr bool kMemoryCanBeLimited = true;
#endif

inline constexpr std::uint64_t kMegabyte = 1024 * 1024;

// The writable private memory this process holds now (VmData).
inline std::uint64_t DataMemoryInUse() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmData:") {
            std::uint64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    return 0;
}

// For the life of the object: at most `extraBytes` more writable private memory than the process
// holds when it is made, and SIGALRM (which ends the process) after `seconds`. Both are put back.
class ScopedMemoryLimit {
  public:
    ScopedMemoryLimit(std::uint64_t extraBytes, unsigned seconds) {
        ::getrlimit(RLIMIT_DATA, &saved_);
        if (kMemoryCanBeLimited) {
            rlimit limit = saved_;
            limit.rlim_cur = rlim_t(DataMemoryInUse() + extraBytes);
            if (saved_.rlim_max == RLIM_INFINITY || limit.rlim_cur < saved_.rlim_max) ::setrlimit(RLIMIT_DATA, &limit);
        }
        ::alarm(seconds);
    }
    ~ScopedMemoryLimit() {
        ::alarm(0);
        ::setrlimit(RLIMIT_DATA, &saved_);
    }
    ScopedMemoryLimit(const ScopedMemoryLimit&) = delete;
    ScopedMemoryLimit& operator=(const ScopedMemoryLimit&) = delete;

  private:
    rlimit saved_{};
};

struct ChildOutcome {
    bool finished = false; // exited by itself, not killed (by the alarm, or for want of memory)
    std::string said;      // what the work returned, or "out of memory"
};

// Runs `work` in a forked child after `warmUp`, with at most `extraBytes` more memory than the
// child holds once warmed up and `seconds` to finish. The child makes no new threads and touches
// nothing the parent sees but the pipe its answer comes back through.
inline ChildOutcome RunInChildWithin(std::uint64_t extraBytes, unsigned seconds, const std::function<void()>& warmUp,
                                     const std::function<std::string()>& work) {
    // Only the alarm before the warm-up: the memory limit is measured from the warmed-up child.
    const ProcessLimits unlimitedSpace{RLIM_INFINITY, seconds};
    const BoundedOutcome outcome = RunBoundedCall(
        [&] {
            try {
                if (warmUp) warmUp();
                ScopedMemoryLimit limits(extraBytes, seconds);
                return work();
            } catch (const std::bad_alloc&) {
                return std::string("out of memory");
            }
        },
        unlimitedSpace);
    return {outcome.exited && outcome.status == 0, outcome.out};
}

} // namespace orvalis::testing

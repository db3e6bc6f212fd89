#pragma once
// Runs a program or a function in a child process with a ceiling on its address space and an alarm,
// so that an input which makes it read without end or wait for ever fails a test quickly instead of
// filling the machine's memory or hanging the test.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orvalis::testing {

struct ProcessLimits {
    rlim_t addressSpaceBytes = rlim_t(1) << 30;
    unsigned seconds = 60;
    // Below the infinite default, files cannot grow past this, as on a full disk: writes fail with
    // EFBIG (the signal that would end the program instead is ignored).
    rlim_t fileSizeBytes = RLIM_INFINITY;
};

struct BoundedOutcome {
    bool exited = false; // ended by exit(), `status` holds its status
    int status = -1;
    int signal = 0; // the signal that ended it (SIGALRM: out of time)
    std::string out, err;

    bool TimedOut() const { return signal == SIGALRM; }
};

namespace detail {

inline void ApplyLimits(const ProcessLimits& limits) {
    const rlimit space{limits.addressSpaceBytes, limits.addressSpaceBytes};
    ::setrlimit(RLIMIT_AS, &space);
    if (limits.fileSizeBytes != RLIM_INFINITY) {
        const rlimit size{limits.fileSizeBytes, limits.fileSizeBytes};
        ::setrlimit(RLIMIT_FSIZE, &size);
        std::signal(SIGXFSZ, SIG_IGN); // kept across exec
    }
    ::alarm(limits.seconds); // kept across exec
}

// Reads both pipes until the child has ended and they are drained (helpers it started may keep
// them open for longer; they are not waited for), then reaps it.
inline BoundedOutcome Collect(pid_t child, int outFd, int errFd) {
    BoundedOutcome outcome;
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int status = 0;
    bool ended = false;
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const int ready = ::poll(fds, 2, ended ? 200 : 500);
        if (ready == 0 && ended) break;
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
                continue;
            }
            ::close(fds[i].fd);
            fds[i].fd = -1;
        }
        if (!ended && ::waitpid(child, &status, WNOHANG) == child) ended = true;
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0) ::close(fd.fd);
    if (!ended) ::waitpid(child, &status, 0);
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}

inline BoundedOutcome ForkBounded(const ProcessLimits& limits, const std::function<void(int outFd, int errFd)>& child) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ApplyLimits(limits);
        child(out[1], err[1]);
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    return Collect(pid, out[0], err[0]);
}

} // namespace detail

// `arguments[0]` is the program's path; runs inside `folder` with standard input empty, or read
// from the file `standardInput` when one is named.
inline BoundedOutcome RunBoundedProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                                        const ProcessLimits& limits = {},
                                        const std::filesystem::path& standardInput = {}) {
    return detail::ForkBounded(limits, [&](int outFd, int errFd) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int nothing = ::open(standardInput.empty() ? "/dev/null" : standardInput.c_str(), O_RDONLY);
        if (nothing < 0) ::_exit(126);
        ::dup2(nothing, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        // Nothing else of the test process reaches the program (Qt's and the runner's descriptors).
        ::close_range(3, ~0u, 0);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
    });
}

// Runs `call` in a forked child; what it returns arrives as `out`, and `status` is 0 once it has.
inline BoundedOutcome RunBoundedCall(const std::function<std::string()>& call, const ProcessLimits& limits = {}) {
    return detail::ForkBounded(limits, [&](int outFd, int) {
        const std::string answer = call();
        for (size_t written = 0; written < answer.size();) {
            const ssize_t n = ::write(outFd, answer.data() + written, answer.size() - written);
            if (n <= 0) ::_exit(125);
            written += static_cast<size_t>(n);
        }
        ::_exit(0);
    });
}

} // namespace orvalis::testing

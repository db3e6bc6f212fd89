/*
 * Starts an executable with its standard input and output tied to this process, passes bytes both
 * ways and sees that the child is waited for. Start makes a socket pair for requests and a pipe
 * for answers, Spawn launches the program on the far ends, and the near ends go into the
 * ChildProcess returned. Waiting and killing share `reaped_`: once it is true, this object no
 * longer signals or waits for the pid, because the system may have given it to another process.
 */
#include "viewer/world/meshimport/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace orvalis::viewer {
namespace {

using Clock = ChildProcess::Clock;

constexpr std::size_t kReadChunk = 1 << 16;
constexpr int kPipeSize = 1 << 20; // fewer wake-ups for a large answer; the kernel may refuse

// Rounds up, since poll with 0 returns at once: 0.3 ms left gives 1, while a deadline 2 ms past
// gives 0. The clamp comes before the cast, so a far deadline cannot overflow the int.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

class SpawnFileActions {
  public:
    SpawnFileActions() { ::posix_spawn_file_actions_init(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    ~SpawnFileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
  public:
    SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    posix_spawnattr_t* get() { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

// The child carries these steps out in the order added. Both dup2 calls must come before the
// closefrom, which closes everything from 3 up; the copies at 0 and 1 do not inherit
// close-on-exec.
void RouteDescriptors(SpawnFileActions& actions, int inputFd, int outputFd) {
    ::posix_spawn_file_actions_adddup2(actions.get(), inputFd, STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(actions.get(), outputFd, STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
}

// The caller may block or ignore signals (a GUI toolkit often does); the child starts clean.
void ResetSignals(SpawnAttributes& attributes) {
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    ::posix_spawnattr_setsigmask(attributes.get(), &none);
    ::posix_spawnattr_setsigdefault(attributes.get(), &all);
    ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

Error StartFailure(const std::filesystem::path& executable, int code) {
    const int number = code == ENOENT ? ErrorNumber::FileNotFound : ErrorNumber::PathFileAccessError;
    std::string description(1, '\'');
    description += executable.string();
    description += "' could not be started: ";
    description += std::strerror(code);
    return MakeError(number, std::move(description));
}

Result<pid_t> Spawn(const std::filesystem::path& executable, const std::vector<std::string>& arguments, int inputFd,
                    int outputFd) {
    SpawnFileActions actions;
    SpawnAttributes attributes;
    RouteDescriptors(actions, inputFd, outputFd);
    ResetSignals(attributes);

    std::string program = executable.string();
    std::vector<std::string> argumentCopies(arguments);
    std::vector<char*> argv{program.data()};
    for (auto& argument : argumentCopies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // A file still open for writing cannot be executed (ETXTBSY). That includes a file this process
    // has just written and closed, while a child that another thread was starting at that moment
    // still held a copy of its descriptor: the copy goes when that child's exec closes it, so the
    // start is tried again for a short while.
    constexpr auto kBusyRetry = std::chrono::milliseconds(5);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    pid_t pid = 0;
    int code = 0;
    // posix_spawn returns its error code instead of setting errno, so that value goes on to
    // StartFailure.
    while ((code = ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(), environ)) ==
               ETXTBSY &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(kBusyRetry);
    if (code != 0) return StartFailure(executable, code);
    return pid;
}

// Usually the whole answer is waiting in the pipe by the time we wake: read it in one piece instead of
// growing the buffer (and faulting in fresh pages) chunk by chunk.
std::size_t BytesWaiting(int fd) {
    int waiting = 0;
    // A failed query or nothing waiting, as at the end of the output, still gives a positive size,
    // so a read result of 0 can only mean the end.
    if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0) return kReadChunk;
    return static_cast<std::size_t>(waiting);
}

// Reads until `count` bytes have come, the end of the output or the deadline.
ReadEnd ReadOutput(int fd, std::size_t count, Clock::time_point deadline, std::string& into) {
    // The goal counts what `into` already holds: 12 bytes there and a count of 100 give 112. A
    // count of 0 is Complete without a read.
    const std::size_t goal = into.size() + count;
    while (into.size() < goal) {
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return ReadEnd::TimedOut;
        const auto used = into.size();
        const auto wanted = std::min(BytesWaiting(fd), goal - used);
        // Grows to at least double, so many small reads do not copy the buffer each time: with
        // 100000 bytes held and no room left, 65536 more reserves 200000.
        if (into.capacity() < used + wanted) into.reserve(std::max(used + wanted, 2 * into.capacity()));
        into.resize(used + wanted);
        const auto got = ::read(fd, into.data() + used, wanted);
        into.resize(used + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return ReadEnd::Closed;
    }
    return ReadEnd::Complete;
}

} // namespace

Result<ChildProcess> ChildProcess::Start(const std::filesystem::path& executable,
                                         const std::vector<std::string>& arguments) {
    // Requests go over a socket because Send relies on flags of send(), which does not work on a
    // pipe. Close-on-exec keeps all four descriptors out of other programs this process starts.
    int input[2], output[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) return StartFailure(executable, errno);
    UniqueFd inputOurs(input[0]), inputTheirs(input[1]);
    if (::pipe2(output, O_CLOEXEC) != 0) return StartFailure(executable, errno);
    UniqueFd outputOurs(output[0]), outputTheirs(output[1]);
    ::fcntl(outputTheirs.get(), F_SETPIPE_SZ, kPipeSize);

    auto pid = Spawn(executable, arguments, inputTheirs.get(), outputTheirs.get());
    if (!pid) return pid.error();
    // Only the child holds the other ends now, so its exit ends the output.
    return ChildProcess(executable, *pid, std::move(inputOurs), std::move(outputOurs));
}

ChildProcess::ChildProcess(std::filesystem::path executable, pid_t pid, UniqueFd input, UniqueFd output)
    : executable_(std::move(executable)), started_(Clock::now()), pid_(pid),
      pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))), input_(std::move(input)), output_(std::move(output)),
      reaped_(false) {}

// The source is marked as reaped, so its destructor leaves alone the child that now belongs to the
// new object.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : executable_(std::move(other.executable_)), started_(other.started_), pid_(other.pid_),
      pidfd_(std::move(other.pidfd_)), input_(std::move(other.input_)), output_(std::move(other.output_)),
      reaped_(std::exchange(other.reaped_, true)), status_(other.status_) {}

ChildProcess::~ChildProcess() { Kill(); }

// Carries on after a partial send: if 200 of 300 bytes are taken, the next call starts at byte
// 200. A full buffer fails at once, and part of the request may already have gone out.
// MSG_NOSIGNAL turns a vanished reader into an error return instead of a SIGPIPE.
bool ChildProcess::Send(std::string_view request) {
    std::size_t sent = 0;
    while (input_.valid() && sent < request.size()) {
        const auto count =
            ::send(input_.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        sent += static_cast<std::size_t>(count);
    }
    return sent == request.size();
}

void ChildProcess::CloseInput() { input_.reset(); }

ReadEnd ChildProcess::Read(std::string& into, std::size_t count, Clock::time_point deadline) {
    if (!output_.valid()) return ReadEnd::Closed;
    return ReadOutput(output_.get(), count, deadline, into);
}

bool ChildProcess::WaitForExit(Clock::time_point deadline) {
    while (!reaped_) {
        // Looking before the deadline check lets a child that has already ended count as ended,
        // even if the deadline has passed.
        if (Reap(WNOHANG)) return true;
        if (Clock::now() >= deadline) {
            Kill();
            return false;
        }
        WaitForExitEvent(deadline);
    }
    return true;
}

// The flag is tested first so that waitpid is not called on a pid already given up. After
// ReapInBackground this is true at once, even if the child still runs.
bool ChildProcess::HasEnded() { return reaped_ || Reap(WNOHANG); }

void ChildProcess::ReapInBackground() {
    if (reaped_) return;
    // Set before the thread takes over, so the destructor does not kill the child. The thread gets
    // the pid by value and may outlive this object; `status_` stays empty.
    reaped_ = true;
    std::thread([pid = pid_] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Only waits: a pidfd turns readable when its process ends. An early return does no harm, because
// WaitForExit calls Reap again in its loop.
void ChildProcess::WaitForExitEvent(Clock::time_point deadline) {
    if (pidfd_.valid()) {
        pollfd event{pidfd_.get(), POLLIN, 0};
        ::poll(&event, 1, MillisecondsUntil(deadline));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Called only while `reaped_` is false. waitpid answers 0 only under WNOHANG for a child still
// running; with options 0 it blocks until the child ends.
bool ChildProcess::Reap(int options) {
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, options);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return false;
    reaped_ = true; // also when the status is gone (SIGCHLD ignored): nothing is left to wait for
    if (result == pid_) status_ = status;
    return true;
}

void ChildProcess::Kill() {
    if (reaped_) return;
    ::kill(pid_, SIGKILL);
    Reap(0);
}

} // namespace orvalis::viewer

#include "shared/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <vector>

#include "shared/FileKind.h"

namespace orvalis {

namespace {

Error SystemError(int code, const std::string& outsideWhat) { return FileSystemError(code, outsideWhat); }

Error InjectedFault(const std::string& what) { return SystemError(EIO, what); }

// A file-size limit must end in the write's error (EFBIG), not in the signal's default of killing
// the program; a handler someone else installed is left alone. Checked on every save, since the
// disposition may have been reset in between (a forked child, a test).
void IgnoreFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The file a save really replaces: symbolic links are followed to their final target (which may
// not exist yet), so the link itself stays a link.
Result<std::filesystem::path> FinalTarget(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(current, ec);
        if (ec) return SystemError(ec.value(), path.string());
        current = link.is_absolute() ? link : FolderOf(current) / link;
    }
    return SystemError(ELOOP, path.string());
}

uint64_t NameHash(std::string_view name) {
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// At most `limit` bytes of `name`, not ending inside a UTF-8 character.
std::string_view NamePrefix(std::string_view name, size_t limit) {
    if (name.size() <= limit) return name;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

bool IsHexDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool IsDecimalDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Temporary names are ".PREFIX.HASH" + 8 hex digits + ".tmp" (".part" while being set up): short
// whatever the target's name, and recognisable as belonging to that one target.
constexpr size_t kPrefixBytes = 24;
constexpr size_t kRandomDigits = 8;

std::string TemporaryStem(std::string_view fileName) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(NameHash(fileName)));
    std::string stem = ".";
    stem.append(NamePrefix(fileName, kPrefixBytes)).append(".").append(hash);
    return stem;
}

// A finished temporary name of this target, or one of the ".NAME.DIGITS.tmp" names earlier
// versions used.
bool IsTemporaryOf(std::string_view entry, std::string_view stem, std::string_view fileName) {
    if (!entry.ends_with(".tmp")) return false;
    entry.remove_suffix(4);
    if (entry.size() == stem.size() + kRandomDigits && entry.starts_with(stem))
        return IsHexDigits(entry.substr(stem.size()));
    const size_t legacy = 1 + fileName.size() + 1;
    return entry.size() > legacy && entry[0] == '.' && entry.substr(1, fileName.size()) == fileName &&
           entry[legacy - 1] == '.' && IsDecimalDigits(entry.substr(legacy));
}

// Removes the entry if it is a regular file no running write holds: every write keeps its own
// temporary locked from creation to rename, so a lock that can be taken means its write was killed.
void RemoveIfUnheld(int dirFd, const char* name) {
    struct stat named;
    if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) return;
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlinkat(dirFd, name, 0);
    ::close(fd);
}

struct SweptTarget {
    std::string stem;
    std::string fileName;
};

// Removes the temporary files of the given targets, all in `folder`, that no running write holds.
void SweepFolder(const std::filesystem::path& folder, std::span<const SweptTarget> targets) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with('.') || !name.ends_with(".tmp")) continue;
        for (const SweptTarget& target : targets) {
            if (!IsTemporaryOf(name, target.stem, target.fileName)) continue;
            RemoveIfUnheld(dirFd, entry->d_name);
            break;
        }
    }
    ::closedir(dir);
}

void SweepFolder(const std::filesystem::path& folder, std::string_view fileName) {
    const SweptTarget target{TemporaryStem(fileName), std::string(fileName)};
    SweepFolder(folder, std::span<const SweptTarget>(&target, 1));
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd); // the rename is durable once the folder is; not every file system can say
    ::close(fd);
}

// Random digits for temporary names. Seeded once per thread: opening the system's entropy source
// for every file costs more than writing a texture tile. A name that is taken anyway (a forked
// process with the same sequence) is skipped by the exclusive create.
uint32_t TemporaryNameDigits() {
    thread_local std::mt19937 digits{std::random_device{}()};
    return digits();
}

// A uniquely named, locked file in the target's folder that is deleted again unless committed.
class TemporaryFile {
  public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
        closeQuietly();
    }

    Result<void> create(const std::filesystem::path& target, const std::string& what) {
        const std::filesystem::path folder = FolderOf(target);
        const std::string stem = TemporaryStem(target.filename().string());
        for (int attempt = 0; attempt < 100; ++attempt) {
            char digits[kRandomDigits + 1];
            std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(TemporaryNameDigits()));
            const auto part = folder / (stem + digits + ".part");
            fd_ = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno == EEXIST) continue;
            if (fd_ < 0) return SystemError(errno, what);
            path_ = part;
            // Locked before it takes the name a sweep looks for, so no sweep can take it from us.
            if (::flock(fd_, LOCK_EX) != 0) return SystemError(errno, what);
            const auto named = folder / (stem + digits + ".tmp");
            if (::rename(part.c_str(), named.c_str()) != 0) return SystemError(errno, what);
            path_ = named;
            return {};
        }
        return SystemError(EEXIST, what);
    }

    Result<void> write(std::string_view bytes, const std::string& what) {
        return write(std::span<const std::string_view>(&bytes, 1), what);
    }

    // The pieces in order, as few system calls as the kernel allows.
    Result<void> write(std::span<const std::string_view> pieces, const std::string& what) {
        constexpr size_t kMaxPieces = 1024; // IOV_MAX on Linux
        std::vector<iovec> vectors;
        vectors.reserve(std::min(pieces.size(), kMaxPieces));
        size_t next = 0; // the first piece not yet in `vectors`
        while (next < pieces.size() || !vectors.empty()) {
            while (next < pieces.size() && vectors.size() < kMaxPieces) {
                const std::string_view piece = pieces[next++];
                if (!piece.empty()) vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
            }
            if (vectors.empty()) break;
            const ssize_t n = ::writev(fd_, vectors.data(), int(vectors.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return SystemError(errno, what);
            if (n == 0) return SystemError(EIO, what); // a regular file takes at least a byte
            // Drops what went out: whole vectors first, then the start of a partly written one.
            size_t left = static_cast<size_t>(n);
            size_t done = 0;
            while (done < vectors.size() && left >= vectors[done].iov_len) left -= vectors[done++].iov_len;
            vectors.erase(vectors.begin(), vectors.begin() + std::ptrdiff_t(done));
            if (left > 0) {
                vectors.front().iov_base = static_cast<char*>(vectors.front().iov_base) + left;
                vectors.front().iov_len -= left;
            }
        }
        return {};
    }

    // Gives the new file the old file's permissions, so replacing it changes only its content.
    void copyModeFrom(const std::filesystem::path& original) {
        struct stat info;
        if (::stat(original.c_str(), &info) == 0) ::fchmod(fd_, info.st_mode & 07777);
    }

    Result<void> flush(const std::string& what) {
        if (::fsync(fd_) != 0) return SystemError(errno, what);
        return {};
    }

    // The lock is held until the rename is done, then released with the file.
    Result<void> commitAs(const std::filesystem::path& target, const std::string& what, bool sync) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return SystemError(errno, what);
        path_.clear();
        if (sync) SyncFolder(FolderOf(target));
        closeQuietly();
        return {};
    }

  private:
    void closeQuietly() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    std::filesystem::path path_;
};

} // namespace

Result<void> WriteFileAtomically(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                                 const AtomicWriteOptions& options) {
    IgnoreFileSizeSignal();
    const std::string what = path.string();
    const AtomicWriteStep fault = options.failAt;
    // A device, FIFO or folder is never replaced by a file, not even through a link to it.
    if (auto kind = CheckFileToWrite(path); !kind) return kind;
    auto target = FinalTarget(path);
    if (!target) return target.error();
    if (auto kind = CheckFileToWrite(*target); !kind) return kind;
    // A file the user may not write, or one marked read-only, is refused rather than replaced.
    if (auto replaceable = CheckReplaceable(*target); !replaceable) return replaceable;
    if (fault == AtomicWriteStep::CreateTemporary) return InjectedFault(what);
    if (options.sweep) SweepFolder(FolderOf(*target), target->filename().string());
    TemporaryFile temporary;
    if (auto created = temporary.create(*target, what); !created) return created.error();
    temporary.copyModeFrom(*target);
    if (fault == AtomicWriteStep::WriteTemporary) {
        if (!pieces.empty()) (void)temporary.write(pieces.front().substr(0, pieces.front().size() / 2), what);
        return InjectedFault(what);
    }
    if (auto written = temporary.write(pieces, what); !written) return written.error();
    if (fault == AtomicWriteStep::FlushTemporary) return InjectedFault(what);
    if (options.sync)
        if (auto flushed = temporary.flush(what); !flushed) return flushed.error();
    if (fault == AtomicWriteStep::Replace) return InjectedFault(what);
    return temporary.commitAs(*target, what, options.sync);
}

Result<void> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                 const AtomicWriteOptions& options) {
    return WriteFileAtomically(path, std::span<const std::string_view>(&bytes, 1), options);
}

std::string AtomicTemporaryStem(std::string_view fileName) { return TemporaryStem(fileName); }

void SweepStaleTemporaries(const std::filesystem::path& path) {
    auto target = FinalTarget(path);
    if (target) SweepFolder(FolderOf(*target), target->filename().string());
}

void SweepStaleTemporaries(const std::filesystem::path& folder, std::span<const std::string> fileNames) {
    std::vector<SweptTarget> targets;
    targets.reserve(fileNames.size());
    for (const std::string& name : fileNames) targets.push_back({TemporaryStem(name), name});
    SweepFolder(folder, targets);
}

} // namespace orvalis

// Putting a finished package on disk: a private temporary file beside the target, flushed, then
// renamed over the old package in one step. Until the rename the old package is untouched; after
// a failure the temporary file is removed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

#include "shared/FileName.h"
#include "shared/Package.h"
#include "shared/PackageWriteFault.h"

namespace orvalis {

namespace {

std::atomic<PackageWriteStep> g_fault{PackageWriteStep::None};

Error SystemError(int code, const std::string& what) {
    const std::string reason = std::strerror(code);
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return MakeError(ErrorNumber::PathNotFound, "Path not found: " + what + " (" + reason + ")");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return MakeError(ErrorNumber::DiskFull, "Disk full: " + what + " (" + reason + ")");
    default:
        return MakeError(ErrorNumber::PathFileAccessError,
                         "Path/File access error: " + what + " (" + reason + ")");
    }
}

Error InjectedFault(const std::string& what) {
    return SystemError(EIO, what);
}

// A uniquely named file in the package's folder that is deleted again unless it was committed.
class TemporaryFile {
  public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        closeQuietly();
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    Result<void> create(const std::filesystem::path& target) {
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        std::random_device entropy;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ".";
            name.append(target.filename().string())
                .append(".")
                .append(std::to_string(entropy()))
                .append(".tmp");
            const auto candidate = folder / name;
            fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                path_ = candidate;
                return {};
            }
            if (errno != EEXIST) return SystemError(errno, target.string());
        }
        return SystemError(EEXIST, target.string());
    }

    Result<void> write(std::string_view bytes, const std::string& what) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return SystemError(errno, what);
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return {};
    }

    // Gives the new file the old package's permissions, so replacing it changes only its content.
    void copyModeFrom(const std::filesystem::path& original) {
        struct stat info;
        if (::stat(original.c_str(), &info) == 0) ::fchmod(fd_, info.st_mode & 07777);
    }

    Result<void> flushAndClose(const std::string& what) {
        if (::fsync(fd_) != 0) return SystemError(errno, what);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return SystemError(errno, what);
        return {};
    }

    Result<void> commitAs(const std::filesystem::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return SystemError(errno, target.string());
        path_.clear();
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

Result<void> PutOnDisk(const std::filesystem::path& path, std::string_view archive) {
    const std::string what = path.string();
    const PackageWriteStep fault = PackageWriteFault();
    if (fault == PackageWriteStep::CreateTemporary) return InjectedFault(what);
    TemporaryFile temporary;
    if (auto created = temporary.create(path); !created) return created.error();
    temporary.copyModeFrom(path);
    if (fault == PackageWriteStep::WriteTemporary) {
        (void)temporary.write(archive.substr(0, archive.size() / 2), what);
        return InjectedFault(what);
    }
    if (auto written = temporary.write(archive, what); !written) return written.error();
    if (auto closed = temporary.flushAndClose(what); !closed) return closed.error();
    if (fault == PackageWriteStep::Replace) return InjectedFault(what);
    return temporary.commitAs(path);
}

} // namespace

void SetPackageWriteFault(PackageWriteStep step) {
    g_fault.store(step);
}
PackageWriteStep PackageWriteFault() {
    return g_fault.load();
}

Result<void> WritePackageFile(const std::filesystem::path& path, std::string_view heightMap,
                              std::string_view settings, std::string_view objectList) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return MakeError(ErrorNumber::PathFileAccessError,
                         "Path/File access error: " + path.string() + " is a folder");
    auto archive = BuildPackageArchive(heightMap, settings, objectList, GetFileName(path.string()));
    if (!archive) return archive.error();
    return PutOnDisk(path, *archive);
}

Result<void> WritePackageFile(const std::filesystem::path& path, const LandscapePackage& package) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return MakeError(ErrorNumber::PathFileAccessError,
                         "Path/File access error: " + path.string() + " is a folder");
    auto archive = BuildPackageArchive(package, GetFileName(path.string()));
    if (!archive) return archive.error();
    return PutOnDisk(path, *archive);
}

} // namespace orvalis

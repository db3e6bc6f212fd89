#include "shared/UserFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <vector>

#include "shared/OneLineText.h"

namespace orvalis {

namespace {
namespace fs = std::filesystem;

constexpr const char* kCopiedFolder = "hmp";
constexpr const char* kLinkedFolders[] = {"tex", "obj", "palettes"};
constexpr std::string_view kSetUpPrefix = ".orvalis-setup-";
constexpr const char* kOldLockName = ".orvalis-setup.lock";

Error Fault(const fs::path& where, const std::error_code& fault) {
    return Error{ErrorNumber::PathFileAccessError, OneLineText(where.string()) + ": " + fault.message()};
}

Error Fault(const fs::path& where, int number) {
    return Fault(where, std::error_code(number, std::generic_category()));
}

// An exclusive lock on the data home folder itself, held while the object lives; the system drops
// it when the process ends, however it ends, so a killed start never blocks the next one. Locking
// the folder makes no file: nothing is left beside the user folder and no planted link is followed.
class SetUpLock {
  public:
    explicit SetUpLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) {
            fault_ = errno;
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) {
                fault_ = errno;
                return;
            }
    }
    ~SetUpLock() {
        if (fd_ >= 0) ::close(fd_); // closing drops the lock
    }
    SetUpLock(const SetUpLock&) = delete;
    SetUpLock& operator=(const SetUpLock&) = delete;

    int fault() const { return fault_; }

  private:
    int fd_;
    int fault_ = 0;
};

// Set-ups a killed start left behind; only ever called with the lock held, so none is running.
// The lock file earlier versions kept in the data home goes too (a link of that name is removed,
// never followed).
void SweepUnfinishedSetUps(const fs::path& dataHome) {
    std::error_code fault;
    for (const auto& entry : fs::directory_iterator(dataHome, fault)) {
        const std::string name = entry.path().filename().string();
        const fs::file_type type = entry.symlink_status(fault).type();
        if (name.starts_with(kSetUpPrefix) && type == fs::file_type::directory) fs::remove_all(entry.path(), fault);
        if (name == kOldLockName && (type == fs::file_type::regular || type == fs::file_type::symlink))
            fs::remove(entry.path(), fault);
    }
}

Result<void> Link(const fs::path& original, const fs::path& link) {
    std::error_code fault;
    fs::create_symlink(original, link, fault);
    if (fault) return Fault(link, fault);
    return {};
}

// Every regular file below `from` as a link in the same place below `to`, in folders made anew.
Result<void> LinkTree(const fs::path& from, const fs::path& to) {
    std::error_code walk, fault;
    for (auto it = fs::recursive_directory_iterator(from, walk); !walk && it != fs::recursive_directory_iterator();
         it.increment(walk)) {
        const fs::path target = to / it->path().lexically_relative(from);
        if (it->is_directory(fault)) {
            fs::create_directory(target, fault);
            if (fault) return Fault(target, fault);
        } else if (it->is_regular_file(fault)) {
            if (auto linked = Link(it->path(), target); !linked) return linked;
        }
    }
    if (walk) return Fault(from, walk);
    return {};
}

Result<void> CopyFiles(const fs::path& from, const fs::path& to) {
    std::error_code walk, fault;
    for (const auto& entry : fs::directory_iterator(from, walk)) {
        if (!entry.is_regular_file(fault)) continue;
        fs::copy_file(entry.path(), to / entry.path().filename(), fault);
        if (fault) return Fault(to / entry.path().filename(), fault);
    }
    if (walk) return Fault(from, walk);
    return {};
}

Result<void> FillNewFolder(const fs::path& bundled, const fs::path& folder) {
    std::error_code fault;
    for (const char* name : kProgramSubfolders) {
        fs::create_directory(folder / name, fault);
        if (fault) return Fault(folder / name, fault);
    }
    if (fs::is_directory(bundled / kCopiedFolder, fault))
        if (auto copied = CopyFiles(bundled / kCopiedFolder, folder / kCopiedFolder); !copied) return copied;
    for (const char* name : kLinkedFolders)
        if (fs::is_directory(bundled / name, fault))
            if (auto linked = LinkTree(bundled / name, folder / name); !linked) return linked;
    return {};
}

// Builds the whole folder under a name of its own beside `user`, then renames it into place.
Result<void> MakeUserFolder(const fs::path& bundled, const fs::path& user) {
    std::string pattern = (user.parent_path() / kSetUpPrefix).string() + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return Fault(pattern, errno);
    const fs::path building = pattern;
    auto filled = FillNewFolder(bundled, building);
    std::error_code fault;
    if (filled) {
        fs::rename(building, user, fault);
        if (!fault) return {};
        filled = Fault(user, fault);
    }
    fs::remove_all(building, fault);
    return filled;
}

// Links the bundled files directly in tex/, obj/ and palettes/ that `user` lacks.
Result<void> LinkMissingFiles(const fs::path& bundled, const fs::path& user) {
    std::error_code walk, fault;
    for (const char* name : kLinkedFolders) {
        if (!fs::is_directory(bundled / name, fault)) continue;
        for (const auto& entry : fs::directory_iterator(bundled / name, walk)) {
            const fs::path link = user / name / entry.path().filename();
            if (!entry.is_regular_file(fault) || fs::symlink_status(link, fault).type() != fs::file_type::not_found)
                continue;
            if (auto linked = Link(entry.path(), link); !linked) return linked;
        }
    }
    return {};
}

// Points links whose original is gone (the tree was moved, or a file renamed by an upgrade came
// back) at the bundled file of their place, when there is one.
Result<void> MendBrokenLinks(const fs::path& bundled, const fs::path& user) {
    std::error_code walk, fault;
    for (const char* name : kLinkedFolders) {
        for (auto it = fs::recursive_directory_iterator(user / name, walk);
             !walk && it != fs::recursive_directory_iterator(); it.increment(walk)) {
            if (!it->is_symlink(fault) || fs::exists(it->path(), fault)) continue;
            const fs::path original = bundled / it->path().lexically_relative(user);
            if (!fs::is_regular_file(original, fault)) continue;
            fs::remove(it->path(), fault);
            if (auto linked = Link(original, it->path()); !linked) return linked;
        }
    }
    return {};
}

bool IsMissingOrEmpty(const fs::path& folder) {
    std::error_code fault;
    return fs::symlink_status(folder, fault).type() == fs::file_type::not_found || fs::is_empty(folder, fault);
}

// A copy made only where nothing is, not even a link: the copy is created exclusively, so an
// existing name (a dangling link too) is left as it is.
Result<void> CopyIntoNewFile(const fs::path& from, const fs::path& to) {
    std::error_code fault;
    fs::copy_file(from, to, fs::copy_options::none, fault);
    if (fault && fault != std::errc::file_exists) return Fault(to, fault);
    return {};
}

// The bundled packages, into an hmp/ folder that holds none of the user's: packages the user
// deleted beside their own stay deleted.
Result<void> CopyPackagesIntoEmptyFolder(const fs::path& bundled, const fs::path& user) {
    std::error_code walk, fault;
    if (!fs::is_directory(bundled / kCopiedFolder, fault)) return {};
    for (const auto& entry : fs::directory_iterator(bundled / kCopiedFolder, walk)) {
        if (!entry.is_regular_file(fault)) continue;
        if (auto copied = CopyIntoNewFile(entry.path(), user / kCopiedFolder / entry.path().filename()); !copied)
            return copied;
    }
    if (walk) return Fault(bundled / kCopiedFolder, walk);
    return {};
}

Result<void> RefreshUserFolder(const fs::path& bundled, const fs::path& user) {
    std::error_code fault;
    // An existing user folder someone made by hand (or a link to an empty one) is filled in as a
    // first start fills a new one: folders without anything of the user's get the whole content.
    const bool packagesEmpty = IsMissingOrEmpty(user / kCopiedFolder);
    std::vector<const char*> emptyLinked;
    for (const char* name : kLinkedFolders)
        if (IsMissingOrEmpty(user / name)) emptyLinked.push_back(name);
    for (const char* name : kProgramSubfolders) {
        fs::create_directories(user / name, fault);
        if (fault) return Fault(user / name, fault);
    }
    if (packagesEmpty)
        if (auto copied = CopyPackagesIntoEmptyFolder(bundled, user); !copied) return copied;
    for (const char* name : emptyLinked)
        if (fs::is_directory(bundled / name, fault))
            if (auto linked = LinkTree(bundled / name, user / name); !linked) return linked;
    if (auto linked = LinkMissingFiles(bundled, user); !linked) return linked;
    return MendBrokenLinks(bundled, user);
}

} // namespace

Result<void> SetUpUserFolder(const fs::path& bundled, const fs::path& user) {
    const fs::path dataHome = user.parent_path();
    std::error_code fault;
    fs::create_directories(dataHome, fault);
    if (fault) return Fault(dataHome, fault);
    const SetUpLock lock(dataHome);
    if (lock.fault()) return Fault(dataHome, lock.fault());
    SweepUnfinishedSetUps(dataHome);
    // Links name their originals by a path without detours, so they hold wherever the user starts from.
    const fs::path original = fs::canonical(bundled, fault);
    if (fault) return Fault(bundled, fault);
    const fs::file_status status = fs::status(user, fault);
    if (fault && status.type() != fs::file_type::not_found) return Fault(user, fault);
    if (status.type() == fs::file_type::not_found) {
        if (auto made = MakeUserFolder(original, user); !made) return made;
    } else if (!fs::is_directory(status)) {
        return Error{ErrorNumber::PathFileAccessError, OneLineText(user.string()) + " is not a folder"};
    }
    return RefreshUserFolder(original, user);
}

} // namespace orvalis

/*
 * Decides where a program works by probing for an hmp folder: the executable's own folder when
 * that is writable, otherwise a per-user folder filled from the bundled content.
 * RunningProgramFolder gathers the executable's path and the environment into a ProgramLocation,
 * hands it to ChooseProgramFolder and prints any failure. The choice itself reads no environment
 * variables, so it can be run on a made-up location.
 */
#include "shared/ProgramFolderChoice.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "shared/OneLineText.h"
#include "shared/UserFolder.h"

namespace orvalis {

namespace {
namespace fs = std::filesystem;

// Making a file in a folder takes search permission (X_OK) as well as write permission.
bool CanWriteInto(const fs::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

bool HoldsLandscapeFolder(const fs::path& folder) {
    std::error_code fault;
    return fs::is_directory(folder / "hmp", fault);
}

// Works on the text alone, without touching the disk: /opt/a/bin with ../share/orvalis gives
// /opt/a/share/orvalis.
fs::path InstalledFolder(const fs::path& executableFolder, const char* relative) {
    return (executableFolder / relative).lexically_normal();
}

// The home folder from the password database, for a start without HOME.
const char* PasswordHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? entry->pw_dir : nullptr;
}

} // namespace

fs::path ExecutableFolder() {
    std::error_code fault;
    // The kernel's link names the real executable, so a start through a symlink elsewhere still
    // finds the folders around it.
    const fs::path self = fs::read_symlink("/proc/self/exe", fault);
    return fault ? fs::path() : self.parent_path();
}

fs::path DataHome(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome);
    // An empty HOME counts as unset; joined as it is, it would give a path relative to the current
    // folder.
    if (home && *home) return fs::path(home) / ".local" / "share";
    return {};
}

ProgramLocation RunningProgramLocation() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) home = PasswordHome();
    return ProgramLocation{ExecutableFolder(), DataHome(std::getenv("XDG_DATA_HOME"), home), CanWriteInto};
}

fs::path BundledContentFolder(const fs::path& executableFolder) {
    const fs::path installed = InstalledFolder(executableFolder, kInstalledContentFolder);
    if (HoldsLandscapeFolder(installed)) return installed;
    if (HoldsLandscapeFolder(executableFolder)) return executableFolder;
    return {};
}

fs::path HelperExecutable(const fs::path& executableFolder, std::string_view name) {
    const fs::path beside = executableFolder / name;
    std::error_code fault;
    if (fs::is_regular_file(beside, fault)) return beside;
    const fs::path installed = InstalledFolder(executableFolder, kInstalledHelperFolder) / name;
    return fs::is_regular_file(installed, fault) ? installed : beside;
}

Result<fs::path> ChooseProgramFolder(const ProgramLocation& location) {
    const fs::path& folder = location.executableFolder;
    const bool writable = location.canWrite ? location.canWrite(folder) : CanWriteInto(folder);
    // Being writable is not enough: root can write to an installed bin/, but without hmp/ there
    // the search goes on.
    if (HoldsLandscapeFolder(folder) && writable) return folder;
    // This may be the executable's own folder again, when its hmp/ is there but read-only; the
    // user's folder is then filled from it.
    const fs::path bundled = BundledContentFolder(folder);
    if (bundled.empty()) return folder; // a program with nothing beside it works where it stands
    if (location.dataHome.empty())
        return Error{ErrorNumber::PathNotFound, "neither XDG_DATA_HOME nor HOME names a data home"};
    const fs::path user = location.dataHome / kUserFolderName;
    // Runs on every start that gets here, since it also refreshes a user folder that already
    // exists.
    if (auto made = SetUpUserFolder(bundled, user); !made) return made.error();
    return user;
}

std::string ProgramFolderSetUpError(std::string_view programName, const ProgramLocation& location, const Error& fault) {
    std::string line(programName);
    line += ": cannot set up the program folder";
    if (!location.dataHome.empty())
        line.append(" ").append(OneLineText((location.dataHome / kUserFolderName).string()));
    return line.append(" (").append(fault.description).append(")");
}

std::optional<fs::path> RunningProgramFolder(std::string_view programName) {
    const ProgramLocation location = RunningProgramLocation();
    auto chosen = ChooseProgramFolder(location);
    if (chosen) return *chosen;
    std::fprintf(stderr, "%s\n", ProgramFolderSetUpError(programName, location, chosen.error()).c_str());
    return std::nullopt;
}

} // namespace orvalis

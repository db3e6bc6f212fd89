#pragma once
// Which folder is the program folder, the one that holds hmp/, tex/, obj/ and palettes/ and gets
// Log.txt. A portable folder (the executables beside a writable hmp/, as the build lays out dist/)
// is its own program folder. An installed program keeps its bundled content read-only in
// ../share/orvalis and works in the user's folder in the data home, which a start fills first.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shared/Result.h"

namespace orvalis {

// An installed tree, seen from the folder of its executables (bin/). The install rules lay it out so.
inline constexpr const char* kInstalledHelperFolder = "../lib/orvalis";
inline constexpr const char* kInstalledContentFolder = "../share/orvalis";
// The program folder's name in the user's data home.
inline constexpr const char* kUserFolderName = "orvalis";

struct ProgramLocation {
    std::filesystem::path executableFolder;
    // $XDG_DATA_HOME or ~/.local/share; empty when neither is known.
    std::filesystem::path dataHome;
    // Whether files can be made in a folder. Tests stand in for read-only media this way: for root,
    // mode bits do not make a folder read-only.
    std::function<bool(const std::filesystem::path&)> canWrite;
};

// The folder of the running executable; empty when the system does not tell.
std::filesystem::path ExecutableFolder();

// The data home from the two variables: $XDG_DATA_HOME when it is an absolute path, otherwise
// $HOME/.local/share; empty when neither gives one.
std::filesystem::path DataHome(const char* xdgDataHome, const char* home);

// The running program's location: its executable's folder and the data home of its user.
ProgramLocation RunningProgramLocation();

// The bundled content read by a program in `executableFolder`: an installed tree's
// ../share/orvalis, otherwise the executable's folder when it holds hmp/; empty when there is none.
std::filesystem::path BundledContentFolder(const std::filesystem::path& executableFolder);

// A helper executable: beside the program when it is there, otherwise in the installed tree's
// ../lib/orvalis when it is there; the path beside the program when neither has it.
std::filesystem::path HelperExecutable(const std::filesystem::path& executableFolder, std::string_view name);

// The program folder for `location`. When it is the user's folder, it is set up first.
Result<std::filesystem::path> ChooseProgramFolder(const ProgramLocation& location);

// The line said when the program folder for `location` cannot be set up: `programName`, the user
// folder it would have been (when there is a data home) and the fault.
std::string ProgramFolderSetUpError(std::string_view programName, const ProgramLocation& location, const Error& fault);

// The exit status of a program that stops because its program folder cannot be set up.
inline constexpr int kProgramFolderSetUpFailed = 1;

// ChooseProgramFolder for the running program. When the user's folder cannot be set up, the line
// of ProgramFolderSetUpError goes to standard error and there is no program folder: an installed
// program never works beside its executables, so the caller stops with kProgramFolderSetUpFailed.
std::optional<std::filesystem::path> RunningProgramFolder(std::string_view programName);

} // namespace orvalis

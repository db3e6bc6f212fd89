/*
 * Handles a start from the command line: it reads the options, then prints the help or runs a
 * script against a program folder. ParseArguments fills an Invocation, RunCommandLine settles the
 * folder, and RunBatch builds the host and session that RunScript works with. Exit status 2 stands
 * for wrong usage or a program folder that does not exist, and 1 for a script that cannot be read;
 * once the script starts, RunScript decides the status.
 */
#include "editor/batch/CommandLine.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "editor/batch/BatchCommands.h"
#include "editor/batch/ScriptLines.h"
#include "editor/batch/ScriptRunner.h"
#include "editor/modifiers/Modifiers.h"
#include "shared/FileKind.h"
#include "shared/ProgramFolderChoice.h"

namespace orvalis::editor {

namespace {
constexpr int kUsageError = 2;

// The optionals tell an option that was not given from one given as an empty word, and let the
// parser refuse a second --batch or --root.
struct Invocation {
    bool help = false;
    std::optional<std::string> script;
    std::optional<std::filesystem::path> root;
};

void PrintUsage(std::FILE* out) {
    std::fputs(
        "Usage: ridgewright                                  open the landscape editor\n"
        "       ridgewright --batch SCRIPT [--root DIR]      run SCRIPT (- for standard input) without a window\n"
        "       ridgewright --help                           show this text\n"
        "\n"
        "  --root DIR   the program folder (obj/, tex/); default: the folder holding ridgewright,\n"
        "               or ~/.local/share/orvalis for an installed ridgewright\n"
        "\n"
        "A script holds one command per line; blank lines and lines starting with # are ignored.\n"
        "Words are separated by blanks, \"double quotes\" keep blanks, options are key=value and\n"
        "relative paths start from the current folder. The first failing line stops the script\n"
        "with exit status 1.\n"
        "\n"
        "Commands:\n",
        out);
    // Taken from the same table that runs the commands, so a new row shows up in the help by
    // itself.
    for (const BatchCommand& command : BatchCommands()) {
        const std::string head =
            std::string(command.name) + (command.synopsis.empty() ? "" : " ") + std::string(command.synopsis);
        // A string_view need not end in a null character, which %s relies on, hence the
        // std::string copies.
        std::fprintf(out, "  %s\n      %s\n", head.c_str(), std::string(command.summary).c_str());
    }
    std::fputs("\nModifiers (apply takes the name in quotes or the number):\n", out);
    const auto& names = ModifierNames();
    for (int i = 0; i < kModifierCount; ++i) std::fprintf(out, "  %2d  %s\n", i, std::string(names[i]).c_str());
}

// Fills `invocation`; false for anything it does not understand.
bool ParseArguments(int argc, char** argv, Invocation& invocation) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            invocation.help = true;
        } else if (arg == "--batch" && i + 1 < argc && !invocation.script) {
            // The next word is consumed whatever it looks like, so "--batch --help" names a script
            // called --help.
            invocation.script = argv[++i];
        } else if (arg == "--root" && i + 1 < argc && !invocation.root) {
            invocation.root = std::filesystem::path(argv[++i]);
        } else {
            // Also reached when --batch or --root is the last word or comes a second time.
            return false;
        }
    }
    // --root alone is not enough: without help there must be a script, which RunCommandLine relies
    // on when it dereferences it.
    return invocation.help || invocation.script.has_value();
}

int Fail(const std::string& message, int status) {
    std::fprintf(stderr, "ridgewright: %s\n", message.c_str());
    return status;
}

int RunBatch(const std::string& scriptName, const std::filesystem::path& root) {
    std::error_code fault;
    if (!std::filesystem::is_directory(root, fault))
        return Fail("the program folder " + root.string() + " does not exist", kUsageError);
    std::istringstream file;
    // Standard input skips this and is read by RunScript straight from std::cin, without the size
    // limit; `file` then stays empty.
    if (scriptName != "-") {
        // Read whole before it runs: a folder, FIFO or device named as the script is refused at once.
        auto text = ReadRegularFile(scriptName, kMaxScriptBytes);
        if (!text) return Fail("cannot read the script " + scriptName + ": " + text.error().description, 1);
        file.str(std::move(*text));
    }
    // The progress line goes only to a terminal, so a redirected stderr holds just messages. The
    // host is declared before the session, which keeps a reference to it and must be destroyed
    // first.
    BatchHost host(isatty(fileno(stderr)) ? stderr : nullptr);
    BatchSession session(std::filesystem::absolute(root), host, stdout);
    return RunScript(scriptName == "-" ? std::cin : file, session, stderr);
}
} // namespace

int RunCommandLine(int argc, char** argv) {
    Invocation invocation;
    if (!ParseArguments(argc, argv, invocation)) {
        PrintUsage(stderr);
        return kUsageError;
    }
    // Help wins over a script given alongside it and needs neither Qt nor a program folder.
    if (invocation.help) {
        PrintUsage(stdout);
        return 0;
    }
    // QImage needs no window system, so no GUI application and no platform plugin: the batch mode
    // runs without a display whatever QT_QPA_PLATFORM says.
    int qtArgc = 1;
    // Qt keeps a reference to qtArgc, so it has to outlive app; a count of 1 shows Qt the program
    // name alone and none of the options.
    QCoreApplication app(qtArgc, argv);
    QCoreApplication::setApplicationName("ridgewright");
    // The program's own folder is looked up only when --root is absent.
    const std::optional<std::filesystem::path> root =
        invocation.root ? invocation.root : RunningProgramFolder("ridgewright");
    if (!root) return kProgramFolderSetUpFailed;
    return RunBatch(*invocation.script, *root);
}

} // namespace orvalis::editor

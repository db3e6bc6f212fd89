// The command line of the real executable: help, usage errors, standard input, no display.
#include <gtest/gtest.h>

#include "BatchRun.h"
#include "editor/batch/BatchCommands.h"

namespace orvalis::editor {
namespace {

using testing::BatchWorkspace;
using testing::RunRidgewright;

// Takes the names from the command table itself, so a command added there but absent from the help
// text fails here.
TEST(BatchCommandLine, HelpListsEveryCommandAndSucceeds) {
    BatchWorkspace ws;
    const auto run = RunRidgewright({"--help"}, ws.work());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty());
    // The two leading spaces match the indentation of the help list, so a name that merely occurs
    // inside a sentence doesn't count.
    for (const BatchCommand& command : BatchCommands())
        EXPECT_NE(run.out.find("  " + std::string(command.name)), std::string::npos) << command.name;
    EXPECT_NE(run.out.find("--batch SCRIPT [--root DIR]"), std::string::npos);
}

// The cases are an unknown option, --batch without a value, --root without --batch, --batch given
// twice, and a bare word. Status 2 sets these apart from a failing script, which gives 1.
TEST(BatchCommandLine, UsageMistakesPrintUsageOnStandardErrorWithStatusTwo) {
    BatchWorkspace ws;
    for (const QStringList& arguments :
         {QStringList{"--frobnicate"}, QStringList{"--batch"}, QStringList{"--root", "."},
          QStringList{"--batch", "a", "--batch", "b"}, QStringList{"script.txt"}}) {
        const auto run = RunRidgewright(arguments, ws.work());
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find("Usage: ridgewright"), std::string::npos);
    }
}

// A script name of "-" means standard input. The info line reads back the level set on the line
// before, which proves that both piped lines ran in one session.
TEST(BatchCommandLine, ReadsTheScriptFromStandardInput) {
    BatchWorkspace ws;
    const auto run = RunRidgewright({"--root", QString::fromStdString(ws.root().string()), "--batch", "-"}, ws.work(),
                                    "world level=7\ninfo\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("water level: 7\n"), std::string::npos);
}

// Asks for the xcb platform while both display variables are gone, a setup in which an ordinary Qt
// window program can't start.
TEST(BatchCommandLine, NeedsNoDisplayWhateverThePlatformVariableSays) {
    BatchWorkspace ws;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // The object puts a marker on the preview, so the run also has to paint and not just copy
    // pixels.
    testing::WriteBytes(ws / "s.txt", "object-add x=10 y=10 mesh=t.x\nrender-heightmap preview.png\n");
    const auto run = RunRidgewright({"--batch", "s.txt", "--root", QString::fromStdString(ws.root().string())},
                                    ws.work(), {}, environment);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(ws / "preview.png"));
}

// The two failures have different statuses: an unreadable script gives 1, a program folder that
// doesn't exist gives 2.
TEST(BatchCommandLine, ReportsAMissingScriptOrProgramFolder) {
    BatchWorkspace ws;
    const auto missingScript =
        RunRidgewright({"--batch", "absent.txt", "--root", QString::fromStdString(ws.root().string())}, ws.work());
    EXPECT_EQ(missingScript.status, 1);
    EXPECT_NE(missingScript.err.find("cannot read the script absent.txt"), std::string::npos);
    // The script exists this time, so the folder is the only thing left to complain about.
    testing::WriteBytes(ws / "s.txt", "info\n");
    const auto missingRoot = RunRidgewright({"--batch", "s.txt", "--root", "no-such-folder"}, ws.work());
    EXPECT_EQ(missingRoot.status, 2);
    EXPECT_NE(missingRoot.err.find("no-such-folder does not exist"), std::string::npos);
}

// The run's standard error is captured, not a terminal, so progress drawn by either command would
// end up in run.err and fail the test.
TEST(BatchCommandLine, DrawsNoProgressWhenStandardErrorIsNotATerminal) {
    BatchWorkspace ws;
    const auto run = ws.run("apply \"Sharp Linear\" iterations=20\nrender-heightmap\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty()) << run.err;
}

} // namespace
} // namespace orvalis::editor

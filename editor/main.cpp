// ridgewright: with no arguments the editor window, with one package file the window opening it,
// with options the batch mode.
#include <csignal>

#include "editor/batch/CommandLine.h"
#include "editor/ui/EditorApplication.h"

int main(int argc, char** argv) {
    // A file-size limit makes writes fail with an error the editor reports (tiles, exports,
    // packages) instead of killing it.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc > 1 && !orvalis::editor::IsPackageArgument(argc, argv)) return orvalis::editor::RunCommandLine(argc, argv);
    return orvalis::editor::RunEditorWindow(argc, argv);
}

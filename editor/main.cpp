// ridgewright: with no arguments the editor window, with options the batch mode.
#include "editor/batch/CommandLine.h"
#include "editor/ui/EditorApplication.h"

int main(int argc, char** argv) {
    if (argc > 1) return orvalis::editor::RunCommandLine(argc, argv);
    return orvalis::editor::RunEditorWindow(argc, argv);
}

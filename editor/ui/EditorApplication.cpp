#include "editor/ui/EditorApplication.h"

#include <QApplication>

#include "editor/ui/EditorWindow.h"
#include "shared/ProgramFolderChoice.h"

namespace orvalis::editor {

int RunEditorWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("ridgewright");
    const auto programFolder = RunningProgramFolder("ridgewright");
    if (!programFolder) return kProgramFolderSetUpFailed;
    EditorWindow window(*programFolder);
    QObject::connect(&window, &EditorWindow::quitRequested, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}

} // namespace orvalis::editor

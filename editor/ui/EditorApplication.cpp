#include "editor/ui/EditorApplication.h"

#include <QApplication>

#include "editor/ui/EditorWindow.h"

namespace orvalis::editor {

int RunEditorWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("ridgewright");
    EditorWindow window(QCoreApplication::applicationDirPath().toStdString());
    QObject::connect(&window, &EditorWindow::quitRequested, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}

} // namespace orvalis::editor

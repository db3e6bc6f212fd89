#include "editor/ui/EditorApplication.h"

#include <QApplication>
#include <QMainWindow>

namespace orvalis::editor {

int RunEditorWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("ridgewright");
    QMainWindow window;
    window.setWindowTitle("Orvalis: Landscape Generator");
    window.setFixedSize(716, 522);
    window.show();
    return app.exec();
}

} // namespace orvalis::editor

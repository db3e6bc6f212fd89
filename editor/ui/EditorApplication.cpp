/*
 * Starts the Qt application, gathers the user's settings file and recovery folder into a session,
 * and runs the event loop until the window asks to quit. The program folder must be found first,
 * since the window is built on it; without one an exit code is returned and no window appears.
 */
#include "editor/ui/EditorApplication.h"

#include <QApplication>
#include <QSettings>
#include <cstdlib>

#include "editor/ui/EditorWindow.h"
#include "shared/ProgramFolderChoice.h"

namespace orvalis::editor {

namespace {
EditorSession UserSession() {
    EditorSession session;
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvalis"),
                          QStringLiteral("ridgewright"));
    session.settingsFile = store.fileName().toStdString();
    const std::filesystem::path dataHome = DataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // With no data home the recovery folder keeps its default value.
    if (!dataHome.empty()) session.recoveryFolder = dataHome / "ridgewright";
    return session;
}
} // namespace

int RunEditorWindow(int argc, char** argv) {
    const char* package = IsPackageArgument(argc, argv) ? argv[1] : nullptr;
    int qtArgc = 1; // the package is the editor's, not Qt's
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName("ridgewright");
    const auto programFolder = RunningProgramFolder("ridgewright");
    if (!programFolder) return kProgramFolderSetUpFailed;
    EditorWindow window(*programFolder, UserSession());
    QObject::connect(&window, &EditorWindow::quitRequested, &app, &QCoreApplication::quit);
    window.show();
    // Recovery is offered before the package named on the command line is opened.
    window.offerRecovery();
    if (package) window.openPackage(package);
    return app.exec();
}

} // namespace orvalis::editor

// Orvalis, the landscape viewer: the main cycle with the setup window, run from the program folder.
// With one package file (as a file manager passes it) the setup window starts with that landscape.
#include <QApplication>
#include <QMessageBox>
#include <QSettings>

#include <filesystem>
#include <memory>
#include <optional>

#include "shared/ProgramFolderChoice.h"
#include "viewer/app/modMain.h"
#include "viewer/setup/Configuration.h"
#include "viewer/setup/GlHardwareProvider.h"
#include "viewer/setup/LandscapeArgument.h"
#include "viewer/setup/SetupLists.h"
#include "viewer/setup/frmSetup.h"
#include "viewer/snapshot/SnapshotRun.h"

int main(int argc, char** argv) {
    using namespace orvalis::viewer;
    const bool landscapeGiven = IsLandscapeArgument(argc, argv);
    // Otherwise, with arguments the program is a command (--help, --snapshot) and shows no window.
    if (argc > 1 && !landscapeGiven) return RunSnapshotCommandLine(argc, argv);
    int qtArgc = 1; // the package is the viewer's, not Qt's
    QApplication application(qtArgc, argv);
    const std::optional<std::filesystem::path> chosenFolder = orvalis::RunningProgramFolder("Orvalis");
    if (!chosenFolder) return orvalis::kProgramFolderSetUpFailed;
    const std::filesystem::path& programFolder = *chosenFolder;

    QString chosenLandscape, firstLine;
    if (landscapeGiven) {
        const auto placed = PlaceLandscape(argv[1], LandscapeFolder(programFolder), [](const std::string& name) {
            return QMessageBox::question(nullptr, "Orvalis",
                                         "The landscape folder already holds a different " +
                                             QString::fromStdString(name) + ". Replace it?",
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        });
        if (placed)
            chosenLandscape = QString::fromStdString(*placed);
        else
            firstLine = QString::fromStdString(placed.error().description);
    }

    const std::unique_ptr<QSettings> store = OpenSettingsStore();
    GlHardwareProvider provider;
    const modMain* running = nullptr;
    bool firstCycle = true;
    modMain viewer(programFolder, [&](clsGraphics& engine) {
        frmSetup setup(engine, *store, programFolder, provider);
        if (firstCycle && !chosenLandscape.isEmpty()) setup.ChooseLandscape(chosenLandscape);
        setup.ShowLastError(firstCycle ? firstLine : QString::fromStdString(running->LastCycleError()));
        firstCycle = false;
        return setup.Run() == SetupOutcome::Exit ? SetupChoice::Exit : SetupChoice::Continue;
    });
    running = &viewer;
    return viewer.Main();
}

// Orvalis, the landscape viewer: the main cycle with the setup window, run from the program folder.
#include <QApplication>
#include <QSettings>

#include <filesystem>
#include <memory>
#include <optional>

#include "shared/ProgramFolderChoice.h"
#include "viewer/app/modMain.h"
#include "viewer/setup/Configuration.h"
#include "viewer/setup/GlHardwareProvider.h"
#include "viewer/setup/frmSetup.h"
#include "viewer/snapshot/SnapshotRun.h"

int main(int argc, char** argv) {
    using namespace orvalis::viewer;
    // With arguments the program is a command (--help, --snapshot) and shows no window.
    if (argc > 1) return RunSnapshotCommandLine(argc, argv);
    QApplication application(argc, argv);
    const std::optional<std::filesystem::path> chosenFolder = orvalis::RunningProgramFolder("Orvalis");
    if (!chosenFolder) return orvalis::kProgramFolderSetUpFailed;
    const std::filesystem::path& programFolder = *chosenFolder;
    const std::unique_ptr<QSettings> store = OpenSettingsStore();
    GlHardwareProvider provider;
    modMain viewer(programFolder, [&](clsGraphics& engine) {
        frmSetup setup(engine, *store, programFolder, provider);
        return setup.Run() == SetupOutcome::Exit ? SetupChoice::Exit : SetupChoice::Continue;
    });
    return viewer.Main();
}

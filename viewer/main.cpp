// Orvalis, the landscape viewer: the main cycle with the setup window, run from the program folder.
#include <QApplication>
#include <QMessageBox>

#include <filesystem>

#include "viewer/app/modMain.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/snapshot/SnapshotRun.h"

namespace {

using namespace orvalis::viewer;

// Until the setup window is part of the program: the first landscape of hmp/ in a window.
SetupStep StandInSetup(const std::filesystem::path& programFolder) {
    return [programFolder](clsGraphics& engine) {
        std::filesystem::path landscape;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(programFolder / "hmp", ec))
            if (QString::fromStdString(entry.path().extension().string()).compare(".lnd", Qt::CaseInsensitive) == 0 &&
                (landscape.empty() || entry.path() < landscape))
                landscape = entry.path();
        const auto answer = QMessageBox::question(nullptr, "Orvalis",
                                                  landscape.empty() ? "No landscape in hmp/." : "View " + QString::fromStdString(landscape.filename().string()) + "?",
                                                  QMessageBox::Ok | QMessageBox::Close);
        if (answer != QMessageBox::Ok || landscape.empty())
            return SetupChoice::Exit;
        engine.OPT_HardwareVertex = true;
        engine.OPT_bWindowed = true;
        engine.OPT_LandscapeFile = landscape.string();
        engine.OPT_DrawDepth = 50;
        engine.OPT_TextureFilter = 1;
        engine.OPT_EnableFogging = true;
        engine.OPT_EnableSkyBox = true;
        engine.OPT_GammaRedVal = engine.OPT_GammaGreenVal = engine.OPT_GammaBlueVal = 256;
        return SetupChoice::Continue;
    };
}

} // namespace

int main(int argc, char** argv) {
    // With arguments the program is a command (--help, --snapshot) and shows no window.
    if (argc > 1)
        return orvalis::viewer::RunSnapshotCommandLine(argc, argv);
    QApplication application(argc, argv);
    application.setApplicationName("Orvalis");
    const std::filesystem::path programFolder = QCoreApplication::applicationDirPath().toStdString();
    modMain viewer(programFolder, StandInSetup(programFolder));
    return viewer.Main();
}

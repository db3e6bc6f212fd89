// An editor that makes one change and waits to be killed: it prints "written" once its recovery
// copy exists. Arguments: program folder, recovery folder.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>

#include "RecoveryHeights.h"
#include "editor/ui/EditorWindow.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    QApplication app(argc, argv);
    using namespace orvalis::editor;
    EditorWindow window(argv[1], {{}, argv[2], std::chrono::milliseconds(50)});
    window.show();
    testing::SetRecoveryHeights(window.document());
    const std::filesystem::path copy = std::filesystem::path(argv[2]) / "recovery.lnd";
    QElapsedTimer clock;
    clock.start();
    bool told = false;
    // Bounded both ways: the test kills it long before the end.
    while (clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!told && std::filesystem::exists(copy)) {
            std::puts("written");
            std::fflush(stdout);
            told = true;
        }
    }
    return 3;
}

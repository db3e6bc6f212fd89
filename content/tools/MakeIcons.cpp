// Build step: draws both programs' menu icons into an icon theme folder, as
// hicolor/SIZExSIZE/apps/NAME.png for each size and hicolor/scalable/apps/NAME.svg.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/generators/AppIcons.h"

namespace {
namespace fs = std::filesystem;
using namespace orvalis::content;

// Hands `ok` back unchanged, so a write can be wrapped in it and its result used directly.
bool Written(bool ok, const fs::path& path) {
    if (!ok) std::fprintf(stderr, "orvalis-icons: cannot write %s\n", path.c_str());
    return ok;
}

bool WriteIcon(const IconArt& icon, const fs::path& theme) {
    bool ok = true;
    for (const int size : kIconSizes) {
        // A size of 48 gives the folder 48x48/apps below the theme.
        const fs::path folder = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(folder);
        const fs::path file = folder / (icon.name + ".png");
        ok &= Written(DrawIcon(icon, size).save(QString::fromStdString(file.string()), "PNG"), file);
    }
    const fs::path folder = theme / "scalable" / "apps";
    fs::create_directories(folder);
    const fs::path file = folder / (icon.name + ".svg");
    std::ofstream out(file, std::ios::binary);
    out << IconSvg(icon);
    // Closed before the test, so that errors while flushing count as well.
    out.close();
    // Written comes first in the condition: after a failed PNG the SVG's own failure is still
    // reported.
    return Written(bool(out), file) && ok;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s THEME_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path theme = argv[1];
    // A single `&` evaluates both sides; with `&&` a failed viewer icon would leave the editor
    // icon undrawn.
    const bool ok = WriteIcon(ViewerIcon(), theme) & WriteIcon(EditorIcon(), theme);
    return ok ? 0 : 1;
}

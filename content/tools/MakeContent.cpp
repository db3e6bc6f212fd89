// Build step: draws the bundled palettes, sky panorama, meshes and their textures into a program folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/generators/MeshShapes.h"
#include "content/generators/MeshTextures.h"
#include "content/generators/PalettePictures.h"
#include "content/generators/SkyPanorama.h"
#include "content/generators/XFileWriter.h"

namespace {
namespace fs = std::filesystem;
using namespace orvalis::content;

// Reports a failure and returns it instead of stopping, so the caller can go on with the other
// pictures.
bool Save(const QImage& image, const fs::path& path) {
    if (WritePicture(image, path.string())) return true;
    std::fprintf(stderr, "orvalis-content: cannot write %s\n", path.c_str());
    return false;
}

bool SaveText(const std::string& text, const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so the check below also sees a write that fails late, as on a
    // full disk. A file that did not open fails the same check.
    out.close();
    if (out) return true;
    std::fprintf(stderr, "orvalis-content: cannot write %s\n", path.c_str());
    return false;
}
} // namespace

// Exit status: 0 when all files were written, 1 when at least one failed, 2 for wrong usage.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    std::error_code fault;
    // With an error code the call does not throw; a folder that cannot be made shows up when
    // saving into it fails.
    for (const char* folder : {"palettes", "tex", "obj"}) fs::create_directories(root / folder, fault);
    bool ok = true;
    // `&=` still runs the save after an earlier failure, so one run reports each file that cannot
    // be written.
    for (const auto& palette : MakePalettePictures()) ok &= Save(palette.image, root / "palettes" / palette.fileName);
    for (const auto& sky : MakeSkyPanorama()) ok &= Save(sky.image, root / "tex" / sky.fileName);
    for (const auto& [name, image] : MakeMeshTextures()) ok &= Save(image, root / "tex" / name);
    ok &= SaveText(XFileText(MakeBroadleafTree()), root / "obj" / "tree.x");
    ok &= SaveText(XFileText(MakeFir()), root / "obj" / "fir.x");
    ok &= SaveText(XFileText(MakeRock()), root / "obj" / "rock.x");
    return ok ? 0 : 1;
}

// A small program for checks from outside: "write PATH" saves a known landscape as a package,
// "read PATH" opens a package and prints what it holds, one fact per line.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "editor/document/LandscapeFile.h"
#include "editor/document/tests/SampleDocument.h"

using namespace orvalis::editor;

namespace {

// Sends messages, success included, to standard error, so standard output holds nothing but the
// facts that Read prints.
class PrintingHost final : public EditorHost {
  public:
    void showMessage(const std::string& text, const std::string& title, MessageIcon) override {
        std::cerr << title << ": " << text << "\n";
    }
};

int Write(const char* path) {
    LandscapeDocument doc = testing::SampleDocument();
    PrintingHost host;
    return SaveLandscape(doc, path, host) ? 0 : 1;
}

// A failed open returns 1 before any fact is printed.
int Read(const char* path) {
    LandscapeDocument doc;
    PrintingHost host;
    if (!OpenLandscape(doc, path, host)) return 1;
    // For a package made by "write" this prints 128: the sample height 250 is scaled by 255 / 499
    // and stored as a whole number.
    std::printf("height 250 7 %g\n", doc.height(250, 7));
    // Four decimals match the precision in which the package stores normals.
    std::printf("normal 250 7 %.4f %.4f %.4f\n", doc.cell(250, 7).normalX, doc.cell(250, 7).normalY,
                doc.cell(250, 7).normalZ);
    std::printf("fog %d %d %d\n", doc.Settings().fogRed, doc.Settings().fogGreen, doc.Settings().fogBlue);
    std::printf("water %d %d %d %d %g %g\n", doc.Settings().waterAlpha, doc.Settings().waterRed,
                doc.Settings().waterGreen, doc.Settings().waterBlue, doc.Settings().WaterLevel,
                doc.Settings().WaterRoughness);
    std::printf("sky %s\n", doc.Settings().SkyTextureNames[0].c_str());
    std::printf("objects %d\n", doc.ObjectCount());
    // Objects are numbered from 1. The numbers are printed as x, height, y, scale, the same order
    // as in the package.
    for (int i = 1; i <= doc.ObjectCount(); ++i) {
        const ObjectEntry& o = doc.Objects()[i];
        std::printf("object %d %s %g %g %g %g\n", i, o.meshFile.c_str(), o.x, o.height, o.y, o.scale);
    }
    return 0;
}

} // namespace

// Exit code 2 means wrong usage, which a calling script can tell from 1, a failed save or open.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) return Write(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) return Read(argv[2]);
    std::cerr << "usage: " << argv[0] << " write|read PACKAGE\n";
    return 2;
}

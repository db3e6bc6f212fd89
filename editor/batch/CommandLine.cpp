#include "editor/batch/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace orvalis::editor {

namespace {
void PrintUsage(std::FILE* out) {
    std::fputs("Usage: ridgewright [--help]\n"
               "  With no arguments the landscape editor window opens.\n",
               out);
}
} // namespace

int RunCommandLine(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return 0;
    }
    PrintUsage(stderr);
    return 2;
}

} // namespace orvalis::editor

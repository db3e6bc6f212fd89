// Build step: writes the four fixed textures into the folder named on the command line.
#include <cstdio>

#include "viewer/render/FixedTextureArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TEX_FOLDER\n", argv[0]);
        return 2;
    }
    return orvalis::viewer::WriteFixedTextures(argv[1]) ? 0 : 1;
}

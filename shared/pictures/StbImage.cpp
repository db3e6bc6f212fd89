// The one translation unit that holds stb_image's code: TGA only (BMP and JPEG go through Qt's
// plugins), and no side beyond what the programs could use.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

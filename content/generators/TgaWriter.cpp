#include "content/generators/TgaWriter.h"

#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace orvalis::content {

bool WriteTga(const QImage& image, const std::string& path) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    stbi_write_tga_with_rle = 0;
    // stb wants tightly packed rows; RGB888 rows are padded to four bytes, so copy them out.
    std::string pixels;
    pixels.reserve(static_cast<size_t>(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<size_t>(rgb.width()) * 3);
    if (!stbi_write_tga(path.c_str(), rgb.width(), rgb.height(), 3, pixels.data())) return false;
    // The version 2 footer (no extension or developer area): some readers, Qt's among them, want it.
    static const char kFooter[26] = {0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                                     'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(kFooter, sizeof kFooter);
    return static_cast<bool>(out.flush());
}

} // namespace orvalis::content

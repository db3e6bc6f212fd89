#pragma once
// TGA output, which Qt's image plugins do not write.
#include <string>

#include <QImage>

namespace orvalis::content {

// An uncompressed 24-bit TGA with the version 2 footer; false when the file cannot be written.
bool WriteTga(const QImage& image, const std::string& path);

} // namespace orvalis::content

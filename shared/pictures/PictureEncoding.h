#pragma once
// Pictures the programs write (the preview, the exported heights, the snapshot) are encoded in
// memory and then written by the atomic writer, so every file error says what the system said.
#include <string>

#include "shared/Result.h"

class QImage;

namespace orvalis {

// The bytes of `image` in `format` ("png", "bmp", ...); an error names `what` and the encoder's reason.
Result<std::string> EncodePicture(const QImage& image, const char* format, const std::string& what);

} // namespace orvalis

#pragma once
// What a picture's header declares, checked against the bytes that hold it, so that a file whose
// header claims more pixels than it can carry is refused before a decoder allocates for them.
#include <cstdint>
#include <span>
#include <string>

#include "shared/Result.h"

namespace orvalis {

// Far beyond any texture, palette or heightmap the programs use; a bigger side is refused.
inline constexpr int kLargestPictureSide = 8192;

enum class PictureFormat { Bmp, Png, Jpeg, Gif, Tga, Other };

struct DeclaredPicture {
    PictureFormat format = PictureFormat::Other;
    int width = 0;
    int height = 0;
    int64_t mostPixels = 0; // the most pixels the bytes could hold in this format
};

// The format by its leading bytes (TGA, which has none, by stb_image's test of its header);
// Other for anything else, which Qt's plugins may still read.
PictureFormat FormatOfPicture(std::span<const uint8_t> bytes);

// The declared size when the bytes can hold it: uncompressed pixels must all be in the file, a
// compressed stream may be no smaller than its codec's best ratio allows, a JPEG or PNG must reach
// its end marker, and no side may exceed kLargestPictureSide. Errors (InvalidFileFormat) read as
// the rest of a sentence that starts with the file's name, e.g. "declares 16384 x 16384 pixels,
// more than its 118 bytes can hold".
Result<DeclaredPicture> CheckDeclaredPicture(std::span<const uint8_t> bytes);

// The same limits for a size a decoder reports for the picture checked above.
Result<void> CheckReportedSize(const DeclaredPicture& declared, int width, int height, size_t fileBytes);

} // namespace orvalis

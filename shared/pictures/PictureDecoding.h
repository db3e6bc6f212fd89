#pragma once
// The one way the programs read a picture: the file's bytes read once (a regular file of bounded
// size, never a FIFO, device or folder), the header's declared size checked against them, then
// decoded from memory: BMP, JPEG, PNG, GIF and other formats by Qt's image plugins, TGA by
// stb_image (Qt's plugin reads only uncompressed files with a footer).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include <QImage>

#include "shared/Result.h"

namespace orvalis {

// The largest picture file read: an uncompressed 32-bit picture of the largest side, and room for
// its headers.
inline constexpr std::uintmax_t kLargestPictureFileBytes =
    std::uintmax_t(8192) * 8192 * 4 + std::uintmax_t(1) * 1024 * 1024;

// What the decoders say of bytes none of them reads.
inline constexpr const char* kNotAPicture = "is not a picture this program reads";

// Errors name no path (callers name the file in their own messages): FileNotFound "File not
// found"; PathFileAccessError "is a folder", "is not a regular file", "is larger than N bytes" or
// the system's reason.
Result<std::string> ReadPictureFile(const std::filesystem::path& path);

// The picture as its decoder gives it (callers convert it to the format they use). Errors are
// InvalidFileFormat with a text to follow the file's name: the header's refusal (see
// CheckDeclaredPicture) or kNotAPicture.
Result<QImage> DecodePicture(std::span<const uint8_t> bytes);

// DecodePicture for a use whose pictures are drawn at most `largestSide` on a side: a larger one
// is refused from its header, before anything is decoded ("declares 8192 x 8192 pixels, more than
// 1024 on a side").
Result<QImage> DecodePicture(std::span<const uint8_t> bytes, int largestSide);

// Reads and decodes the file; errors as above, their texts prefixed by the file's name.
Result<QImage> LoadPicture(const std::filesystem::path& path);

} // namespace orvalis

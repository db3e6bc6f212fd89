#pragma once
// Decodes texture files (Windows bitmap, JPEG, TGA and the other pictures the shared decoder
// reads, each refused when its header claims more than the file holds) and applies the creation
// rules: a width, height or format of 0 takes the image's own; other sizes rescale with a linear
// filter; texels equal to a non-zero colour key become transparent black.
#include <cstdint>
#include <filesystem>
#include <span>

#include "shared/Result.h"
#include "shared/pictures/DeclaredPicture.h"
#include "viewer/render/RenderDevice.h"

namespace orvalis::viewer {

// The most a side of a fixed texture's file (backdrop, water, compass, status window) may have.
inline constexpr int kLargestFixedTextureSide = 1024;

// The image in memory as 32-bit ARGB, scaled to width × height (0: the picture's own side), with
// the colour key made transparent. Errors: InvalidData for bytes no decoder understands or a
// picture that claims more than it holds (its description says which, to follow the file's name).
// `largestSide`: the most a side of the file's picture may have for this use (fixed textures are
// drawn small), refused before it is decoded.
Result<TextureImage> PrepareTextureImage(std::span<const uint8_t> bytes, int width, int height, int32_t format,
                                         uint32_t colourKey, int largestSide = kLargestPictureSide);

// Reads the whole file first (a regular file only: a folder, FIFO or device is refused at once).
// Errors: NotFound for a missing file, InvalidData for one that is not a readable picture file.
Result<TextureImage> LoadTextureImageFile(const std::filesystem::path& file, int width, int height, int32_t format,
                                          uint32_t colourKey, int largestSide = kLargestPictureSide);

} // namespace orvalis::viewer

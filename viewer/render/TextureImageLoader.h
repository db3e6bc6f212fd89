#pragma once
// Decodes texture files (Windows bitmap, JPEG, TGA) and applies the creation rules: a width,
// height or format of 0 takes the image's own; other sizes rescale with a linear filter; texels
// equal to a non-zero colour key become transparent black.
#include <cstdint>
#include <filesystem>
#include <span>

#include "shared/Result.h"
#include "viewer/render/RenderDevice.h"

namespace orvalis::viewer {

// The image in memory as 32-bit ARGB. Errors: InvalidData for bytes no decoder understands.
Result<QImage> DecodeTextureBytes(std::span<const uint8_t> bytes);

Result<TextureImage> PrepareTextureImage(std::span<const uint8_t> bytes, int width, int height, int32_t format,
                                         uint32_t colourKey);

// Reads the whole file first. Errors: NotFound for a missing or unreadable file.
Result<TextureImage> LoadTextureImageFile(const std::filesystem::path& file, int width, int height, int32_t format,
                                          uint32_t colourKey);

} // namespace orvalis::viewer

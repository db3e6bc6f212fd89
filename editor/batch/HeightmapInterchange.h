#pragma once
// Heightmaps in the formats other terrain tools exchange: raw little-endian 32-bit floats (.r32,
// 500 × 500, x fastest) and 500 × 500 greyscale PNG (8- or 16-bit in, 16-bit out).
#include <filesystem>

#include "editor/document/LandscapeDocument.h"
#include "shared/Result.h"

namespace orvalis::editor {

// Replaces all 250,000 heights; normals are untouched. The format follows the file's extension.
Result<void> ImportHeights(LandscapeDocument& doc, const std::filesystem::path& path);
// .r32: the heights exactly as stored; .png: heights clamped to 0..255, value = round(h / 255 × 65535).
Result<void> ExportHeights(const LandscapeDocument& doc, const std::filesystem::path& path);

} // namespace orvalis::editor

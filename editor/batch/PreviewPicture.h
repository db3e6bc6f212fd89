#pragma once
// The preview as a picture: the 500 × 500 colours with the object markers on top, red points of
// pen width 3, as the editor window paints them.
#include <QImage>

#include <filesystem>

#include "editor/document/PreviewImage.h"
#include "shared/Result.h"

namespace orvalis::editor {

QImage PreviewPicture(const PreviewImage& preview);

// Writes PreviewPicture as a PNG, replacing the file only once the new one is complete.
Result<void> SavePreviewPicture(const PreviewImage& preview, const std::filesystem::path& path);

} // namespace orvalis::editor

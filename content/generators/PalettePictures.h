#pragma once
// The six palette pictures the editor's texture generator samples: four height bands and two slope tints.
#include <array>
#include <string>

#include <QImage>

namespace orvalis::content {

inline constexpr int kPaletteSize = 256;

struct PalettePicture {
    std::string fileName; // in the program folder's palettes/
    QImage image;
};

// In slot order: 0 m shore sand, 85 m grass, 170 m rock, 255 m snow, gentle slope, steep slope.
// Each repeats without a seam at its own size.
std::array<PalettePicture, 6> MakePalettePictures();

} // namespace orvalis::content

#pragma once
// The viewer's own pictures for the four fixed textures (backdrop, water, compass, status window),
// drawn in code so the program folder can be filled at build time and tests can make their own.
#include <filesystem>

#include <QImage>

namespace orvalis::viewer {

QImage MakeBackdropArt(); // 640 × 480
QImage MakeWaterArt();    // 128 × 128
QImage MakeCompassArt();  // 64 × 64, magenta where it is to be transparent
QImage MakeStatWinArt();  // 128 × 128, magenta outside the rounded panel

// Writes backdrop.bmp, water.bmp, compass.bmp and statwin.bmp (24-bit) into `texFolder`.
bool WriteFixedTextures(const std::filesystem::path& texFolder);

} // namespace orvalis::viewer

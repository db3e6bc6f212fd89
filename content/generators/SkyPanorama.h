#pragma once
// The sky band's four pictures: one panorama around the horizon cut into quarters, so each quarter
// continues the one before it and the last continues the first.
#include <array>
#include <string>

#include <QImage>

namespace orvalis::content {

inline constexpr int kSkyWidth = 512;
inline constexpr int kSkyHeight = 512;

struct SkyPicture {
    std::string fileName; // in the program folder's tex/; the extension says how it is written
    QImage image;
};

// In the order of the world settings' four sky names (0-90, 90-180, 180-270, 270-360 degrees).
std::array<SkyPicture, 4> MakeSkyPanorama();

// Writes `image` as `path`, choosing the format by the extension (.tga, .jpg, .bmp, .png).
bool WritePicture(const QImage& image, const std::string& path);

} // namespace orvalis::content

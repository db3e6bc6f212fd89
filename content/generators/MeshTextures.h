#pragma once
// The textures the bundled meshes name: bark, leaves, fir needles and stone, each tileable.
#include <string>
#include <utility>
#include <vector>

#include <QImage>

namespace orvalis::content {

// Bare file names (as the meshes name them) with their pictures.
std::vector<std::pair<std::string, QImage>> MakeMeshTextures();

} // namespace orvalis::content

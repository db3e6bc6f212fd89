#pragma once
// A world made outside the loading sequence (the editor's 3D view builds one per change of the
// document), handed to the engine in one piece by clsGraphics::InstallWorld.
#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "viewer/render/RenderDevice.h"
#include "viewer/world/LoadedWorld.h"

namespace orvalis::viewer {

inline constexpr size_t kLandscapeTileCount = 256;

struct WorldInstallation {
    // Geometry, settings, water and object records. Of the records, one that the world installed
    // before holds as well (the same mesh name, place and scale) keeps its object, which lends its
    // mesh to the others of the same name; the engine makes the rest, leaving out those whose mesh
    // cannot be loaded. WorldObjectCount follows the records.
    LoadedWorld world;
    // The folder whose obj/ holds the objects' meshes and whose tex/ their textures.
    std::filesystem::path assetFolder;
    // Tile (column, row) at column · 16 + row. An empty entry keeps the texture the tile has, so a
    // change that touches a few tiles uploads only those.
    std::array<std::optional<TextureImage>, kLandscapeTileCount> tiles;
    // The sky; when one of the four cannot be made into a texture the world has no sky.
    std::array<TextureImage, 4> sky;
};

} // namespace orvalis::viewer

#pragma once
// The program's own meshes (tree, fir, rock) in a generated world: copied with their textures from
// the build's program folder, and objects of them spread evenly over a region of the field.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shared/Package.h"

namespace orvalis::viewer::testworld {

inline const std::vector<std::string> kBundledMeshes = {"tree.x", "fir.x", "rock.x"};

// Copies every mesh of `distFolder`/obj into `programFolder`/obj, and every file of `distFolder`/tex
// the world has not written itself (the meshes' textures) into its tex. False when a copy failed.
bool CopyBundledMeshes(const std::filesystem::path& distFolder, const std::filesystem::path& programFolder);

// `count` objects on a square grid over x0..x1, z0..z1, standing on `height` (stored heights, as the
// package keeps them), the meshes of `meshes` taken in turn and scales 1, 1.4 and 0.6 in turn.
std::vector<ObjectEntry> SpreadObjects(int count, const std::vector<std::string>& meshes, float x0, float z0, float x1,
                                       float z1, const std::function<float(int x, int y)>& height);

} // namespace orvalis::viewer::testworld

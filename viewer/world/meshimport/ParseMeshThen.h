#pragma once
#include <filesystem>
#include <functional>

#include "viewer/world/meshimport/MeshData.h"

namespace orvalis::viewer {

// Parses `file` as LoadMeshInProcess does and hands `use` the result while the importer still holds
// its scene: the parser's answer goes out first, and the scene is freed while the viewer reads it.
void ParseMeshThen(const std::filesystem::path& file, const std::function<void(const Result<MeshData>&)>& use);

} // namespace orvalis::viewer

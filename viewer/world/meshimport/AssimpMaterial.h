#pragma once
// One imported material as the renderer uses it.
#include "viewer/world/meshimport/MeshData.h"

struct aiMaterial;

namespace orvalis::viewer {

MeshMaterial ConvertMaterial(const aiMaterial& material);

} // namespace orvalis::viewer

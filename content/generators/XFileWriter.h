#pragma once
// Writes a mesh as a DirectX .x file in text form: positions, normals, texture coordinates and one
// material per part, with bare texture file names.
#include <string>

#include "content/generators/MeshShapes.h"

namespace orvalis::content {

std::string XFileText(const MeshShape& shape);

} // namespace orvalis::content

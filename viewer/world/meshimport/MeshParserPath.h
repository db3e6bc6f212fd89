#pragma once
// Where the mesh parser executable is found: beside the running program, or in an installed tree's
// helper folder, unless a caller (a test, a tool run from the build tree) names another one.
#include <filesystem>

namespace orvalis::viewer {

inline constexpr const char* kMeshParserName = "orvalis-meshparse";

// The executable LoadMeshIsolated starts.
std::filesystem::path MeshParserPath();

// Overrides the location; an empty path restores the default (HelperExecutable's choice).
void SetMeshParserPath(const std::filesystem::path& executable);

} // namespace orvalis::viewer

#pragma once
// Starting the parser executable costs about as much as parsing a mesh, so the next one is started on
// a background thread while the current one parses. Every parser still parses exactly one file.
#include <filesystem>

#include "viewer/world/meshimport/ChildProcess.h"

namespace orvalis::viewer {

// The parser started ahead for `executable` if it is still fresh, else a newly started one.
Result<ChildProcess> TakeMeshParser(const std::filesystem::path& executable);

// Has a parser for the next TakeMeshParser started in the background unless one is waiting already.
void PrepareNextMeshParser(const std::filesystem::path& executable);

} // namespace orvalis::viewer

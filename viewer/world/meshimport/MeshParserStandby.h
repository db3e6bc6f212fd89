#pragma once
// Starting the parser executable costs about as much as parsing a mesh, so the next one is started on
// a background thread while the current one parses. Every parser still parses exactly one file.
#include <chrono>
#include <filesystem>

#include "viewer/world/meshimport/ChildProcess.h"

namespace orvalis::viewer {

// The parser started ahead for `executable` if it is still fresh, else a newly started one.
Result<ChildProcess> TakeMeshParser(const std::filesystem::path& executable);

// Has a parser for the next TakeMeshParser started in the background unless one is waiting already.
void PrepareNextMeshParser(const std::filesystem::path& executable);

// PrepareNextMeshParser for the executable MeshParserPath names: a load calls it well before its
// first mesh, so that the mesh finds its parser started and warmed.
void StartMeshParserAhead();

// Waits at most `timeout` until a parser for `executable` is waiting; whether one is. For
// benchmarks that give a load the head start the loading sequence gives it.
bool WaitForWaitingMeshParser(const std::filesystem::path& executable, std::chrono::milliseconds timeout);

} // namespace orvalis::viewer

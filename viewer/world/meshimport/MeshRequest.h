#pragma once
// The request a mesh parser child reads from its standard input: the one file it is to parse.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace orvalis::viewer {

// A parser started ahead of need waits this long for its request, then ends by itself.
inline constexpr std::chrono::seconds kParserIdleLimit{30};

std::string EncodeMeshRequest(const std::filesystem::path& file);

// Waits up to `idleLimit` for the request to begin; empty when none came or it is malformed.
std::optional<std::filesystem::path> ReadMeshRequest(int fd, std::chrono::milliseconds idleLimit);

} // namespace orvalis::viewer

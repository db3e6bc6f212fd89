#pragma once
// Mesh and sky texture names come from a package: only bare file names are accepted, looked up
// (ignoring case) inside the program folder's obj/ and tex/ folders, so no name reaches a file
// outside them.
#include <filesystem>
#include <string>
#include <string_view>

#include "shared/Result.h"

namespace orvalis::viewer {

// The record's 128-character name without the blanks that fill it.
std::string TrimmedMeshFileName(std::string_view meshFile);

// programFolder/obj/NAME. An empty name, a folder part or ".." is error 52 "Bad file name or number".
Result<std::filesystem::path> ResolveMeshPath(const std::filesystem::path& programFolder, std::string_view meshFile);

// programFolder/tex/NAME, with the same rule.
Result<std::filesystem::path> ResolveSkyTexturePath(const std::filesystem::path& programFolder,
                                                    std::string_view textureName);

} // namespace orvalis::viewer

#pragma once
// Reads a landscape package into a LoadedWorld: the height data, the world settings and the object
// list. The members are read from the archive in memory: nothing is extracted, deleted or
// overwritten on disk. A bad package is one error line in the log file and the error (its line
// already written), with no world.
#include <filesystem>
#include <string>
#include <string_view>

#include "shared/Result.h"
#include "viewer/runtime/LoadingScreen.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/LoadedWorld.h"

namespace orvalis::viewer {

Result<LoadedWorld> LoadHeightMapDataEx(const std::filesystem::path& packagePath, LoadingScreen& screen,
                                        clsDebug& debug);

// The world of a package already in memory (a caller with its own source of members), as
// LoadHeightMapDataEx makes it after reading its file.
LoadedWorld ApplyLandscapePackage(LandscapePackage package);

// The three members' bytes as a package holds them, for a reader that has them in memory.
struct LandscapeMemberBytes {
    std::string heightMap;
    std::string settings;
    std::string objectList;
};

// The same load from member bytes already in memory; `packageFileName` is the name the log lines
// show. Decodes and applies exactly as the file version does.
Result<LoadedWorld> LoadHeightMapDataEx(const LandscapeMemberBytes& members, std::string_view packageFileName,
                                        LoadingScreen& screen, clsDebug& debug);

// BLEND(1000, 100, roughness / 10) rounded: the water's half-period in milliseconds.
int32_t WaterPeriodFor(float waterRoughness);

} // namespace orvalis::viewer

#pragma once
// Reads a landscape package into the engine's height data and the viewer-wide world settings and
// object list. The members are read from the archive in memory: nothing is extracted, deleted or
// overwritten on disk. A bad package is one error line in the log file and False, with the state
// left as it was.
#include <filesystem>
#include <string>
#include <string_view>

#include "viewer/runtime/LoadingScreen.h"
#include "viewer/runtime/ViewerState.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

bool LoadHeightMapDataEx(const std::filesystem::path& packagePath, WorldData& world, ViewerState& state,
                         LoadingScreen& screen, clsDebug& debug);

// Puts a package already in memory (a caller with its own source of members) into the world and the
// viewer-wide state, as LoadHeightMapDataEx does after reading its file.
void ApplyLandscapePackage(LandscapePackage package, WorldData& world, ViewerState& state);

// The three members' bytes as a package holds them, for a reader that has them in memory.
struct LandscapeMemberBytes {
    std::string heightMap;
    std::string settings;
    std::string objectList;
};

// The same load from member bytes already in memory; `packageFileName` is the name the log lines
// show. Decodes and applies exactly as the file version does.
bool LoadHeightMapDataEx(const LandscapeMemberBytes& members, std::string_view packageFileName, WorldData& world,
                         ViewerState& state, LoadingScreen& screen, clsDebug& debug);

// BLEND(1000, 100, roughness / 10) rounded: the water's half-period in milliseconds.
int32_t WaterPeriodFor(float waterRoughness);

} // namespace orvalis::viewer

#pragma once
// What loading a landscape gives, as one value: the geometry the terrain code reads, the world
// settings, the water's level and its two surface shapes, and the object records. Loading returns
// it and the water generation fills it; the engine keeps the installed one and the objects made
// for its records.
#include <cstdint>
#include <string>
#include <vector>

#include "shared/Grid.h"
#include "shared/Package.h"
#include "shared/Vector.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

inline constexpr int kWaterGridSize = kGridSize / 2;

// One point of the water grid (world x = 2i, z = 2j): the two surface shapes the water swings between.
struct WaterFrame {
    float lowHeight = 0.0f;
    float highHeight = 0.0f;
    Vector3 lowNormal;
    Vector3 highNormal;
};

// One object as the package lists it; the engine makes and keeps what shows it.
struct WorldObjectRecord {
    float x = 0.0f;
    float y = 0.0f; // height in world units (the package's value ÷ 10)
    float z = 0.0f;
    float scale = 0.0f;
    std::string meshFile = std::string(kFixedMeshFileNameLength, ' '); // always FixedWidthMeshFileName
};

struct LoadedWorld : WorldData {
    // The world settings as the package holds them: level and roughness whole numbers 0..255.
    WorldSettings Settings;
    float WaterLevel = 0.0f; // the water's height in world units, the settings' level ÷ 5

    std::vector<WaterFrame> WaterFrames; // 250 × 250, element i + 250·j once generated

    int32_t WorldObjectCount = 0;
    std::vector<WorldObjectRecord> WorldObjects; // slots 0..WorldObjectCount, slot 0 unused
};

} // namespace orvalis::viewer

#pragma once
// The viewer-wide state that the engine, the loaders and the key handlers share. It starts zero,
// False or empty, is never cleared between cycles and is overwritten by each load.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/Grid.h"
#include "shared/Package.h"
#include "shared/Vector.h"

namespace orvalis::viewer {

class clsDebug;
class clsMaths;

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

struct ViewerState {
    // The service objects of the current cycle; Main replaces them every cycle.
    std::shared_ptr<clsDebug> Debug;
    std::shared_ptr<clsMaths> Maths;

    bool bRunning = false;
    float FPS = 0.0f;
    int32_t FrameCount = 0;
    int32_t LastFPSTick = 0;
    bool bShowStats = false;
    bool bShowMap = false;

    Vector3 CamTarget;
    Vector3 CamPos;
    float CamAng = 0.0f;

    // The world settings as the package holds them: level and roughness whole numbers 0..255.
    WorldSettings Settings;
    float WaterLevel = 0.0f; // the water's height in world units, the settings' level ÷ 5

    std::vector<WaterFrame> WaterFrames; // 250 × 250, element i + 250·j once generated

    int32_t WorldObjectCount = 0;
    std::vector<WorldObjectRecord> WorldObjects; // slots 0..WorldObjectCount, slot 0 unused
};

} // namespace orvalis::viewer

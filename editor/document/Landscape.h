#pragma once
// The editor's records: one grid point, one world object, the world settings.
#include <array>
#include <cstdint>
#include <string>

#include "shared/Grid.h"
#include "shared/Numeric.h"

namespace orvalis::editor {

// The editor's names for the shared grid size.
inline constexpr int kGrid = kGridSize;
inline constexpr int kCells = kCellCount;
inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;

inline constexpr int CellIndex(int x, int y) { return x + kGrid * y; }

struct LandscapeCell {
    float height = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
    float normalZ = 0.0f;
};

struct ObjectEntry {
    float x = 0.0f;
    float height = 0.0f; // ground height under the object, filled in by the save
    float y = 0.0f;
    float scale = 1.0f;
    std::string meshFile;
    int16_t inUse = kTrue;

    // Placed objects are drawn and saved; deleted ones and those without a mesh are not.
    bool isPlaced() const { return inUse == kTrue && !meshFile.empty(); }
};

struct WorldSettings {
    uint8_t fogRed = 0, fogGreen = 0, fogBlue = 0;
    uint8_t waterRed = 0, waterGreen = 0, waterBlue = 0;
    uint8_t waterAlpha = 0;
    float WaterLevel = 0.0f;
    float WaterRoughness = 0.0f;
    std::array<std::string, 4> SkyTextureNames; // sides 0–90°, 90–180°, 180–270°, 270–360°
};

// Pure numeric helpers of the editor.
inline double BLEND(double a, double b, double t) {
    return Blend(a, b, t);
}
inline float GetLarger(float a, float b) { return a < b ? b : a; }
inline float GetSmaller(float a, float b) { return b < a ? b : a; }
double GetGridDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The land test shared by the preview, Raise Water Edges and random spread.
inline bool IsLand(float height, float waterLevel) { return height / 10.0f > waterLevel / 5.0f; }

} // namespace orvalis::editor

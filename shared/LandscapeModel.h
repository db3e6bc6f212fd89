#pragma once
// The landscape's world settings and world objects, as both programs hold them. How a package
// stores them (line order, whole-number lines, object numbering) is the package codec's business.
#include <array>
#include <cstdint>
#include <string>

namespace orvalis {

// An object entry's `inUse`: -1 while it exists, 0 once deleted.
inline constexpr int16_t kObjectInUse = -1;
inline constexpr int16_t kObjectDeleted = 0;

struct ObjectEntry {
    float x = 0.0f;      // grid x
    float height = 0.0f; // ground height under the object, filled in by the save
    float y = 0.0f;      // grid y
    float scale = 1.0f;
    std::string meshFile; // a bare file name in the obj folder; empty until one is chosen
    int16_t inUse = kObjectInUse;

    // Placed objects are drawn and saved; deleted ones and those without a mesh are not.
    bool isPlaced() const { return inUse == kObjectInUse && !meshFile.empty(); }
};

struct WorldSettings {
    uint8_t fogRed = 0, fogGreen = 0, fogBlue = 0;
    uint8_t waterRed = 0, waterGreen = 0, waterBlue = 0;
    uint8_t waterAlpha = 0;
    float WaterLevel = 0.0f;                    // the editor's level; a package holds it as a whole number 0..255
    float WaterRoughness = 0.0f;                // the editor's roughness; a package holds it as a whole number 0..255
    std::array<std::string, 4> SkyTextureNames; // sides 0–90°, 90–180°, 180–270°, 270–360°
};

} // namespace orvalis

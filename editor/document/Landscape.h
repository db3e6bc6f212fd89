#pragma once
// The editor's grid point; its world objects and settings are the shared ones (shared/LandscapeModel.h).
#include <array>
#include <cstdint>
#include <string>

#include "shared/Grid.h"
#include "shared/LandscapeModel.h"
#include "shared/Numeric.h"

namespace orvalis::editor {

// The editor's names for the shared grid size.
inline constexpr int kGrid = kGridSize;
inline constexpr int kCells = kCellCount;
inline constexpr int16_t kTrue = kObjectInUse;
inline constexpr int16_t kFalse = kObjectDeleted;

// The shared records under the editor's own namespace, so code that works in it names them plainly.
using orvalis::ObjectEntry;
using orvalis::WorldSettings;

// The largest height, up or down, an import may bring into the document. The normals square
// height differences in 32-bit floats and erosion multiplies heights, slopes and speeds; below it
// a product of four heights is still a finite float.
inline constexpr float kLargestHeight = 1.0e9f;

inline constexpr int CellIndex(int x, int y) { return x + kGrid * y; }

struct LandscapeCell {
    float height = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
    float normalZ = 0.0f;
};

// Pure numeric helpers of the editor.
inline double BLEND(double a, double b, double t) { return Blend(a, b, t); }
inline float GetLarger(float a, float b) { return a < b ? b : a; }
inline float GetSmaller(float a, float b) { return b < a ? b : a; }
double GetGridDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The land test shared by the preview, Raise Water Edges and random spread.
inline bool IsLand(float height, float waterLevel) { return height / 10.0f > waterLevel / 5.0f; }

} // namespace orvalis::editor

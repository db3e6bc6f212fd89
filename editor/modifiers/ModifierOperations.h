#pragma once
// The thirteen modifiers one by one, with the arguments Apply computes from the sliders. Each works
// in place on the document's heights (never the normals) and reports through the host.
#include <cstdint>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

// Brush modifiers: random fault lines and discs, one per iteration.
void SharpLinear(LandscapeDocument& doc, int32_t iterations, double amount, EditorHost& host);
void SmoothLinear(LandscapeDocument& doc, int32_t iterations, double amount, int32_t width, EditorHost& host);
void SharpSpherical(LandscapeDocument& doc, int32_t iterations, double amount, int32_t radius, EditorHost& host);
void SmoothSpherical(LandscapeDocument& doc, int32_t iterations, double amount, int32_t radius, EditorHost& host);

// Field modifiers: one rule applied to every cell.
void RandomNoise(LandscapeDocument& doc, double amount, EditorHost& host);
void SetBaseLevel(LandscapeDocument& doc, double level, EditorHost& host);
void SetHeight(LandscapeDocument& doc, double level, EditorHost& host);
void SineWave(LandscapeDocument& doc, float amplitude, float frequency, EditorHost& host);

// Shaping modifiers.
void RaiseWaterEdges(LandscapeDocument& doc, float amount, EditorHost& host);
void IslandGeneration(LandscapeDocument& doc, int32_t iterations, float moveChance, float deposit, EditorHost& host);
void IslandGenerationSmooth(LandscapeDocument& doc, int32_t iterations, int32_t span, float coneHeight,
                            EditorHost& host);
void FIRSmooth(LandscapeDocument& doc, float k, EditorHost& host);
void CreateCaldera(LandscapeDocument& doc, float level, EditorHost& host);

struct ConePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Adds a cone peaking at `centre` with `coneHeight` over the square low..high (clamped to the
// grid). Its radius is the distance from the centre to the clamped low x edge; when that is 0 the
// cone cannot be formed, nothing changes and the result is false.
bool AddCone(LandscapeDocument& doc, ConePoint centre, ConePoint low, ConePoint high, float coneHeight);

} // namespace orvalis::editor

#pragma once
// The engine set up for the fullest frame of a generated world: windowed into its own image, draw
// depth 100, bilinear filter, fog, sky, specular water and texture blending, no waits or event
// processing. Shared by the frame benchmark and the snapshot tool so both draw the same frame.
#include <filesystem>
#include <memory>

#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"

namespace orvalis::viewer::testworld {

// The debug and maths objects of one viewer cycle, with the maths tables built.
inline void CreateServiceObjects(ViewerState& state, const std::filesystem::path& programFolder) {
    state.Debug = std::make_shared<clsDebug>(programFolder);
    auto maths = std::make_shared<clsMaths>();
    maths->GenerateUnitCircle();
    maths->GenerateSINCOSlookupTable();
    state.Maths = maths;
}

inline void ChooseFullFrameOptions(clsGraphics& e, const std::filesystem::path& packagePath) {
    e.ProcessEventsHook = nullptr;
    e.Wait = nullptr;
    e.OPT_bWindowed = true;
    e.OPT_HardwareVertex = true;
    e.OPT_DrawDepth = 100;
    e.OPT_TextureFilter = 1;
    e.OPT_SafeTextureLoading = true;
    e.OPT_EnableFogging = true;
    e.OPT_EnableSkyBox = true;
    e.OPT_EnableSpecularLighting = true;
    e.OPT_EnableAccurateSpecular = true;
    e.OPT_EnableTextureBlending = true;
    e.OPT_GammaRedVal = e.OPT_GammaGreenVal = e.OPT_GammaBlueVal = 256;
    e.OPT_LandscapeFile = packagePath.string();
}

} // namespace orvalis::viewer::testworld

#pragma once
// What "&Continue" hands over on a first start (no stored configuration) for the setup tests'
// machines, whose first device line is the primary's standard accelerator and whose first mode is
// 640 × 480 in format 23: that line and mode, the first landscape, the draw depth 25 and the
// boxes a first start ticks (fog, sky, v-sync, specular; "Force Frame Buffer Clear" unticked).
#include <string>
#include <utility>

#include "viewer/runtime/EngineOptions.h"

namespace orvalis::viewer::testing {

inline EngineOptions FirstStartOptions(std::string firstLandscape) {
    EngineOptions o;
    o.OPT_SoftwareVertex = true;
    o.OPT_lWidth = 640;
    o.OPT_lHeight = 480;
    o.OPT_DisplayModeFormat = 23;
    o.OPT_LandscapeFile = std::move(firstLandscape);
    o.OPT_DrawDepth = 25;
    o.OPT_EnableFogging = o.OPT_EnableSkyBox = o.OPT_EnableVSync = o.OPT_EnableSpecularLighting = true;
    o.OPT_DisableHardwareClearing = true;
    o.OPT_GammaRedVal = o.OPT_GammaGreenVal = o.OPT_GammaBlueVal = EngineOptions::kNeutralGamma;
    return o;
}

} // namespace orvalis::viewer::testing

/*
 * Builds ready-made sets of engine options and prints a set as text. Each builder begins with a
 * default value, in which everything is zero, false or empty, so a member it does not assign stays
 * off. FullFrame adds to the result of Windowed and follows changes made there, while EditorView
 * starts afresh and does not.
 */
#include "viewer/runtime/EngineOptions.h"

#include <ostream>
#include <utility>

namespace orvalis::viewer {

EngineOptions EngineOptions::Windowed(uint8_t drawDepth) {
    EngineOptions o;
    o.OPT_bWindowed = true;
    o.OPT_HardwareVertex = true;
    o.OPT_DrawDepth = drawDepth;
    o.OPT_TextureFilter = 1;
    o.OPT_SafeTextureLoading = true;
    // The members start at 0, not at the neutral 256, so all three channels have to be set even
    // though gamma correction itself stays off.
    o.OPT_GammaRedVal = o.OPT_GammaGreenVal = o.OPT_GammaBlueVal = kNeutralGamma;
    return o;
}

EngineOptions EngineOptions::FullFrame(std::string landscapeFile) {
    EngineOptions o = Windowed(100);
    o.OPT_EnableFogging = true;
    o.OPT_EnableSkyBox = true;
    o.OPT_EnableSpecularLighting = true;
    o.OPT_EnableAccurateSpecular = true;
    o.OPT_EnableTextureBlending = true;
    o.OPT_LandscapeFile = std::move(landscapeFile);
    return o;
}

EngineOptions EngineOptions::EditorView() {
    EngineOptions o;
    o.OPT_bWindowed = true;
    // Starting from Windowed would leave the hardware flag true beside this one; a fresh value has
    // only the software flag set.
    o.OPT_SoftwareVertex = true;
    o.OPT_DrawDepth = 100; // the farthest the viewer's setup window offers
    o.OPT_TextureFilter = 1;
    o.OPT_EnableFogging = true;
    o.OPT_EnableRangeBasedFog = true;
    o.OPT_EnableSpecularLighting = true;
    o.OPT_bHiResTex = true;
    o.OPT_GammaRedVal = o.OPT_GammaGreenVal = o.OPT_GammaBlueVal = kNeutralGamma;
    return o;
}

// The uint8_t members go through int because a stream prints them as characters: a draw depth of
// 100 would show as "d". The list is kept by hand, so a new member must be added here too, or two
// values that differ only in it would print alike while operator== tells them apart.
void PrintTo(const EngineOptions& o, std::ostream* out) {
    *out << "{OPT_Adapter=" << o.OPT_Adapter << " OPT_DisplayModeFormat=" << o.OPT_DisplayModeFormat
         << " OPT_PureDevice=" << o.OPT_PureDevice << " OPT_HardwareVertex=" << o.OPT_HardwareVertex
         << " OPT_SoftwareVertex=" << o.OPT_SoftwareVertex << " OPT_bWindowed=" << o.OPT_bWindowed
         << " OPT_lWidth=" << o.OPT_lWidth << " OPT_lHeight=" << o.OPT_lHeight << " OPT_bHiResTex=" << o.OPT_bHiResTex
         << " OPT_LandscapeFile=\"" << o.OPT_LandscapeFile << "\" OPT_DrawDepth=" << int(o.OPT_DrawDepth)
         << " OPT_EnableFSAA=" << o.OPT_EnableFSAA << " OPT_TextureFilter=" << int(o.OPT_TextureFilter)
         << " OPT_EnableVSync=" << o.OPT_EnableVSync << " OPT_EnableTrippleBuffering=" << o.OPT_EnableTrippleBuffering
         << " OPT_EnableFogging=" << o.OPT_EnableFogging << " OPT_EnableRangeBasedFog=" << o.OPT_EnableRangeBasedFog
         << " OPT_EnableTextureBlending=" << o.OPT_EnableTextureBlending << " OPT_EnableSkyBox=" << o.OPT_EnableSkyBox
         << " OPT_DisableHardwareClearing=" << o.OPT_DisableHardwareClearing
         << " OPT_EnableSpecularLighting=" << o.OPT_EnableSpecularLighting
         << " OPT_EnableAccurateSpecular=" << o.OPT_EnableAccurateSpecular
         << " OPT_EnableGammaCorrection=" << o.OPT_EnableGammaCorrection << " OPT_GammaRedVal=" << o.OPT_GammaRedVal
         << " OPT_GammaGreenVal=" << o.OPT_GammaGreenVal << " OPT_GammaBlueVal=" << o.OPT_GammaBlueVal
         << " OPT_SafeTextureLoading=" << o.OPT_SafeTextureLoading << " OPT_RenderWireFrame=" << o.OPT_RenderWireFrame
         << "}";
}

} // namespace orvalis::viewer

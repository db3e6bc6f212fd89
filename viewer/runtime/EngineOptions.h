#pragma once
// The engine's options as one value: the setup window's hand-over produces it, the engine keeps its
// own copy. Every member starts at zero, False or empty, as an engine whose options were never set.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace orvalis::viewer {

struct EngineOptions {
    int32_t OPT_Adapter = 0;
    int32_t OPT_DisplayModeFormat = 0;
    bool OPT_PureDevice = false;
    bool OPT_HardwareVertex = false;
    bool OPT_SoftwareVertex = false;
    bool OPT_bWindowed = false;
    int32_t OPT_lWidth = 0;
    int32_t OPT_lHeight = 0;
    bool OPT_bHiResTex = false;
    std::string OPT_LandscapeFile;
    uint8_t OPT_DrawDepth = 0;
    bool OPT_EnableFSAA = false;
    uint8_t OPT_TextureFilter = 0;
    bool OPT_EnableVSync = false;
    bool OPT_EnableTrippleBuffering = false;
    bool OPT_EnableFogging = false;
    bool OPT_EnableRangeBasedFog = false;
    bool OPT_EnableTextureBlending = false;
    bool OPT_EnableSkyBox = false;
    bool OPT_DisableHardwareClearing = false;
    bool OPT_EnableSpecularLighting = false;
    bool OPT_EnableAccurateSpecular = false;
    bool OPT_EnableGammaCorrection = false;
    int16_t OPT_GammaRedVal = 0;
    int16_t OPT_GammaGreenVal = 0;
    int16_t OPT_GammaBlueVal = 0;
    bool OPT_SafeTextureLoading = false;
    bool OPT_RenderWireFrame = false;

    bool operator==(const EngineOptions&) const = default;

    // The gamma sliders' middle value: the ramp leaves colours as they are.
    static constexpr int16_t kNeutralGamma = 256;

    // A windowed engine on hardware vertex processing with bilinear filtering, safe texture
    // loading and neutral gamma, drawing `drawDepth` units far: what engine tests start from.
    static EngineOptions Windowed(uint8_t drawDepth);
    // Windowed at the farthest depth with fog, sky, accurate specular water and texture blending:
    // every pass of a frame, as the full-frame benches and picture tests draw it.
    static EngineOptions FullFrame(std::string landscapeFile);
    // The editor's 3D view: windowed on software vertex processing with the setup window's choices
    // for the best picture (the farthest draw depth, range-based fog, sky, specular water, bilinear
    // filtering, high-detail tiles, cleared frames).
    static EngineOptions EditorView();
};

// Lists every member, so a failed comparison shows which one differs.
void PrintTo(const EngineOptions& options, std::ostream* out);

} // namespace orvalis::viewer

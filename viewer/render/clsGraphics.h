#pragma once
// The graphics engine: its options, device set-up and shut-down, the loading screen, its texture
// loader, the world objects' loader and the map texture. The frame renderer builds on the members
// made here.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "shared/Result.h"
#include "viewer/render/GlDisplay.h"
#include "viewer/render/RenderDevice.h"
#include "viewer/runtime/LoadingScreen.h"
#include "viewer/runtime/ViewerState.h"
#include "viewer/world/Overlays.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

class clsGraphics : public LoadingScreen {
  public:
    // The debug and maths objects are looked up in `state` when used, so Main may create them after the engine.
    clsGraphics(ViewerState& state, std::filesystem::path programFolder, RenderTarget target);
    ~clsGraphics() override;
    clsGraphics(const clsGraphics&) = delete;
    clsGraphics& operator=(const clsGraphics&) = delete;

    // Options: plain values the setup window sets before initialisation.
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
    float MasterPercentage = 0.0f;

    // Device set-up, then WorldLoadingSequence. False after any failure, which has been logged.
    bool InitialiseGraphicsEngine();
    bool TerminateGraphicsEngine();

    // Draws and presents one frame of the 3D view. Catches nothing: a device or object error
    // reaches the caller as RuntimeError. Until the world is drawn it shows a cleared frame.
    bool Render();

    // The loading screen.
    void AppendLineToLog(const std::string& sText) override;
    void UpdateProgressBar(float SubPerc) override;
    void ProcessEvents() override;

    // Reads the file itself and creates the texture from memory; logs its line. Throws
    // RuntimeError for a missing file or an image that cannot be made into a texture.
    TexturePtr LoadTexture(const std::filesystem::path& path, int32_t width, int32_t height, int32_t format,
                           uint32_t colourKey);
    // The texture library's own loaders: size and format from the file, or as given. Throw like LoadTexture.
    TexturePtr CreateTextureFromFile(const std::filesystem::path& path);
    TexturePtr CreateTextureFromFileEx(const std::filesystem::path& path, int32_t width, int32_t height,
                                       int32_t format, uint32_t colourKey);

    bool LoadWorldObjects();
    bool GenerateMapTexture();

    // Stage 0's filters from OPT_TextureFilter; at initialisation it also logs and keeps the
    // maximum anisotropy, later calls reuse the kept value.
    void ApplyTextureFilter(bool atInitialisation);

    // The second half of initialisation. An error with number 0 stands for a loader that reported
    // failure; any other error is logged with its number and text.
    std::function<Result<void>(clsGraphics&)> WorldLoadingSequence;
    // Lets the window system process pending events (loading screen, long loops).
    std::function<void()> ProcessEventsHook;

    // The program folder's file for a relative name like "tex/water.bmp", found ignoring case.
    std::filesystem::path ProgramFile(const std::filesystem::path& relative) const;
    const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    ViewerState& State() { return state_; }

    // Members made by initialisation, for the loading screen and the frame renderer.
    std::unique_ptr<GlDisplay> Direct3D;
    std::unique_ptr<RenderDevice> D3DDevice;
    std::unique_ptr<Font> TextFont;
    DeviceCaps Caps;
    bool HasDepthBuffer = false;
    int32_t MaxAnisotropy = 0;
    std::vector<std::string> LogLines;
    int32_t LogWidth = 0;
    float SubPercentage = 0.0f;
    glm::mat4 matWorld{1.0f}, matView{1.0f}, matProj{1.0f};
    Rect TextRect;
    TexturePtr TexBackdrop, TexWater, TexCompass, TexStatWin, TexMap;
    Quad BackdropVerts{}, CompassVerts{}, StatWinVerts{};
    WorldData World;

  private:
    Result<void> InitialiseDevice();
    void CreateTheDevice();
    void ConfigureDeviceStates();
    void SetGammaRamp();
    void LoadFixedTextures();
    void FailInitialisation(const Error& error);
    void DrawLoadingScreen();
    void LogFileLine(const std::string& text);
    void LoadOneWorldObject(WorldObjectRecord& record);

    ViewerState& state_;
    std::filesystem::path programFolder_;
    RenderTarget target_;
    PresentParameters presentParameters_;
};

} // namespace orvalis::viewer

#pragma once
// The graphics engine: its options, device set-up and shut-down, the loading screen, its texture
// loader, the world loading sequence (each step a public member, so a caller with its own world
// source can run them) and the frame renderer.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "shared/Result.h"
#include "viewer/render/EngineOptions.h"
#include "viewer/render/GlDisplay.h"
#include "viewer/render/ObjectInstances.h"
#include "viewer/render/RenderDevice.h"
#include "viewer/render/TexturePrefetcher.h"
#include "viewer/render/WorldInstallation.h"
#include "viewer/runtime/LoadingScreen.h"
#include "viewer/runtime/ViewerState.h"
#include "viewer/world/Camera.h"
#include "viewer/world/Overlays.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

class MeshLibrary;
class TerrainBatch;

// What the last frame drew: the device's calls and triangles, and the frame's own counts.
struct FrameCounters {
    uint32_t drawCalls = 0;
    uint32_t triangles = 0;
    int32_t cellsDrawn = 0;
    int32_t waterDrawn = 0;
    int32_t objectsDrawn = 0;
    int32_t objectsCulled = 0;
};

// How a frame sends terrain, objects and water: terrain grouped by texture tile from static buffers,
// the objects of one mesh and level of detail as instances of one call per material, and one
// streamed water list (the default); or one call per cell, per object material and per water tile.
enum class FrameDrawPath { Batched, PerCall };

class clsGraphics : public LoadingScreen {
  public:
    // The debug and maths objects are looked up in `state` when used, so Main may create them after the engine.
    clsGraphics(ViewerState& state, std::filesystem::path programFolder, RenderTarget target);
    ~clsGraphics() override;
    clsGraphics(const clsGraphics&) = delete;
    clsGraphics& operator=(const clsGraphics&) = delete;

    // The options, handed over once before initialisation. Initialisation replaces a windowed 0 × 0
    // size by the window's client size; the W key changes the two per-frame switches.
    const EngineOptions& Options() const { return options_; }
    void SetOptions(EngineOptions options) { options_ = std::move(options); }
    FrameSwitches Switches() const { return {options_.OPT_DisableHardwareClearing, options_.OPT_RenderWireFrame}; }
    void SetSwitches(FrameSwitches switches);
    float MasterPercentage = 0.0f;

    // Device set-up, then WorldLoadingSequence. False after any failure, which has been logged.
    bool InitialiseGraphicsEngine();
    bool TerminateGraphicsEngine();

    // Draws and presents one frame of the 3D view. Catches nothing: a device or object error
    // reaches the caller as RuntimeError. Parts of the world that do not exist (no cells, no
    // water, no objects, no map) are left out of the picture.
    bool Render();
    FrameCounters LastFrame;
    FrameDrawPath DrawPath = FrameDrawPath::Batched;

    // Ground corrections of eye and target, then the view transform, kept in matView and set on
    // the device. Harmless before the terrain exists.
    void UpdateCamera();
    // A view transform placed by the caller, kept and set as UpdateCamera sets its own.
    void SetViewTransform(const glm::mat4& view);

    // A world made outside the loading sequence, installed in one piece on the initialised engine:
    // landscape and terrain batch, settings and water, objects, fog colour, map, tiles and sky.
    void InstallWorld(WorldInstallation installation);

    // The world loading sequence, step by step. RunWorldLoadingSequence is the default
    // WorldLoadingSequence and runs them all in order with the screen lines, waits and master
    // progress between them; the steps that raise throw RuntimeError.
    Result<void> RunWorldLoadingSequence();
    void ShowOpeningLines();                                // title, version, credit, blank line, empty sub bar
    bool LoadLandscapePackage();                            // OPT_LandscapeFile into World and the viewer-wide state
    void LoadLandscapeFromMemory(LandscapePackage package); // the same from a package already in memory
    void LoadMapTexture();                                  // with its screen lines; a failure leaves no map
    void ApplyFogColour();                                  // the loaded fog colour into the device's fog state
    bool CreateTerrainGeometry();                           // cells and water tiles from World, then the terrain batch
    std::filesystem::path LandscapeTileFolder() const;      // tex/NAME for OPT_LandscapeFile, found ignoring case
    void LoadLandscapeTiles(const std::filesystem::path& tileFolder); // the 256 tiles, with progress
    void LoadSkyTextures();     // the four sky textures named by the world settings
    void GenerateSkyVertices(); // SkyVerts for OPT_lWidth × OPT_lHeight
    void WriteMemoryReport();
    void StepCameraIntoWorld(); // one step forward, then UpdateCamera
    void StartWaterPhase();     // the water's first half-period starts now
    // Rebuilds the static terrain buffer from World.TerrainCells (done by CreateTerrainGeometry).
    void RebuildTerrainBatch();

    // The loading screen. Every line is presented at once; an update that only moves the bars is
    // presented when LoadingBarPresentInterval milliseconds of TickCount have passed since the
    // screen was last presented, and otherwise shown by the next present: the next line, the
    // first update of the next step (a new master value; the unshown state is presented first),
    // a fixed wait of the loading sequence or its end. Events are processed after every update.
    void AppendLineToLog(const std::string& sText) override;
    void UpdateProgressBar(float SubPerc) override;
    void ProcessEvents() override;
    // Presents the bars an update left unshown, if any.
    void PresentUnshownBars();
    // 0 presents every update. Every target paces its bars by default: a loader updates them once
    // per object or tile, and each present draws a whole frame, in a window or offscreen alike.
    static constexpr int32_t kBarPresentInterval = 40; // 25 a second reads as smooth
    int32_t LoadingBarPresentInterval = kBarPresentInterval;

    // Reads the file itself and creates the texture from memory; logs its line. Throws
    // RuntimeError for a missing file or an image that cannot be made into a texture.
    TexturePtr LoadTexture(const std::filesystem::path& path, int32_t width, int32_t height, int32_t format,
                           uint32_t colourKey);
    // LoadTexture in two halves: the first touches no GL and may run on any thread (it throws what
    // LoadTexture throws; with compressDxt1 a DXT1 image is compressed too), the second makes the
    // texture, rethrows a failure kept in `prepared` and, for safe loading, logs the line.
    static PreparedTexture PrepareTextureFile(const std::filesystem::path& path, int32_t width, int32_t height,
                                              int32_t format, uint32_t colourKey, bool safeLoading, bool compressDxt1);
    TexturePtr CreatePreparedTexture(PreparedTexture prepared, const std::filesystem::path& path, bool safeLoading);
    // The texture library's own loaders: size and format from the file, or as given. Throw like LoadTexture.
    TexturePtr CreateTextureFromFile(const std::filesystem::path& path);
    TexturePtr CreateTextureFromFileEx(const std::filesystem::path& path, int32_t width, int32_t height, int32_t format,
                                       uint32_t colourKey);

    bool LoadWorldObjects();
    // Gives a record its object: made and stored in the record, showing the mesh its name gives in
    // `assetFolder`/obj (from `meshes`, so each file is parsed and uploaded once), scaled, placed
    // and culled at the draw depth. Throws RuntimeError for a name outside obj/, and MeshLoadFailed once the mesh's
    // failure lines are logged (the first time a file fails).
    struct MeshLoadFailed {};
    void MakeWorldObject(WorldObjectRecord& record, MeshLibrary& meshes, const std::filesystem::path& assetFolder);
    bool GenerateMapTexture();

    // Stage 0's filters from OPT_TextureFilter; at initialisation it also logs and keeps the
    // maximum anisotropy, later calls reuse the kept value.
    void ApplyTextureFilter(bool atInitialisation);

    // The second half of initialisation. An error with number 0 stands for a loader that reported
    // failure; any other error is logged with its number and text.
    std::function<Result<void>(clsGraphics&)> WorldLoadingSequence;
    // Lets the window system process pending events (loading screen, long loops).
    std::function<void()> ProcessEventsHook;
    // The millisecond tick the water animation and its phase read; wraps like the system's.
    std::function<int32_t()> TickCount;
    // The loading sequence's fixed pauses; by default events are processed while waiting.
    std::function<void(int32_t milliseconds)> Wait;

    // The program folder's file for a relative name like "tex/water.bmp", found ignoring case.
    std::filesystem::path ProgramFile(const std::filesystem::path& relative) const;
    const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    ViewerState& State() { return state_; }

    // Members made by initialisation, for the loading screen and the frame renderer.
    std::unique_ptr<GlDisplay> DisplaySystem; // adapter queries and device creation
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

    // Members of the world loading sequence.
    std::array<std::array<TexturePtr, 16>, 16> LandscapeTextures{}; // [column][row]
    std::array<TexturePtr, 4> SkyTextures{};
    SkyVertices SkyVerts{};
    int32_t WaterPhaseStart = 0;
    bool WaterRising = false;

  private:
    Result<void> InitialiseDevice();
    void CreateTheDevice();
    void ConfigureDeviceStates();
    void SetGammaRamp();
    void LoadFixedTextures();
    void FailInitialisation(const Error& error);
    void Pause(int32_t milliseconds); // a fixed wait of the loading sequence, its screen shown first
    void RequireLoadingScreenDevice() const;
    bool BarPresentDue() const;
    void PresentUnshownBarsNow(); // throws what drawing throws
    void PresentLoadingScreen();  // draws and presents the screen as it stands
    // What the last loading screen was drawn from, up to the bars' lengths.
    struct LoadingScreenContent {
        std::vector<std::string> lines;
        float masterPercentage = 0.0f;
        TexturePtr backdrop;
        const Font* font = nullptr;
        Quad backdropVerts{};
        DeviceViewport viewport;
        TextureStageState stage;
        bool operator==(const LoadingScreenContent&) const;
    };
    LoadingScreenContent CurrentLoadingScreenContent() const;
    bool BackBufferShowsLoadingScreen(const LoadingScreenContent& content) const;
    void LogFileLine(const std::string& text);
    void InstallObjects(std::vector<WorldObjectRecord> objects, const std::filesystem::path& assetFolder);
    void InstallTiles(std::array<std::optional<TextureImage>, kLandscapeTileCount>& tiles);
    void InstallSky(const std::array<TextureImage, 4>& sky);
    void ReleaseWorldResources();
    // Frame passes.
    void DrawTerrain(const ScreenClassifier& classifier, const CullingRanges& ranges, FrameCounters& counts);
    void DrawObjects(FrameCounters& counts);
    void DrawSky();
    void DrawWater(const ScreenClassifier& classifier, const CullingRanges& ranges, FrameCounters& counts);
    void DrawOverlays(const CullingCone& cone);
    void DrawStatistics(const CullingRanges& ranges, const FrameCounters& counts);

    EngineOptions options_;
    ViewerState& state_;
    std::filesystem::path programFolder_;
    RenderTarget target_;
    PresentParameters presentParameters_;
    std::unique_ptr<TerrainBatch> terrainBatch_;
    // The last two loading screens presented, newest first, with the device's present count
    // just after each.
    struct ShownLoadingScreen {
        uint64_t present = 0;
        LoadingScreenContent content;
    };
    std::array<ShownLoadingScreen, 2> shownLoadingScreens_;
    // The bars of the latest update when it was not presented, and the tick of the last present.
    struct BarValues {
        float sub = 0.0f, master = 0.0f;
    };
    std::optional<BarValues> unshownBars_;
    std::optional<int32_t> lastScreenPresentTick_;
    ObjectInstances objectInstances_;      // the frame's visible objects by mesh and level
    std::vector<WaterTile*> waterTiles_;   // the frame's visible water tiles in visiting order
    std::vector<int32_t> waterTicks_;      // the tick each of them is animated at
    std::vector<WaterVertex> waterStream_; // the frame's visible water tiles, four vertices each
    std::vector<uint32_t> waterIndices_;   // their triangles
    std::string failedFile_;               // named in the failure line when a file could not be loaded
};

} // namespace orvalis::viewer

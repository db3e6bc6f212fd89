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
#include "shared/pictures/DeclaredPicture.h"
#include "viewer/render/GlDisplay.h"
#include "viewer/render/ObjectInstances.h"
#include "viewer/render/RenderDevice.h"
#include "viewer/render/TexturePrefetcher.h"
#include "viewer/render/WorldInstallation.h"
#include "viewer/runtime/EngineOptions.h"
#include "viewer/runtime/LoadingScreen.h"
#include "viewer/runtime/ViewerState.h"
#include "viewer/world/Camera.h"
#include "viewer/world/FrustumCulling.h"
#include "viewer/world/LoadedWorld.h"
#include "viewer/world/Overlays.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

class CObject;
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

class clsGraphics;

// What the engine calls outside itself; an empty hook is not called (an empty Wait given to the
// constructor becomes the engine's own wait, which processes events while the time runs out).
struct EngineHooks {
    // The second half of initialisation. An error with number 0 stands for a loader that reported
    // failure; any other error is logged with its number and text.
    std::function<Result<void>(clsGraphics&)> WorldLoadingSequence;
    // Lets the window system process pending events (loading screen, long loops).
    std::function<void()> ProcessEventsHook;
    // The millisecond tick the water animation and its phase read; wraps like the system's.
    std::function<int32_t()> TickCount;
    // The loading sequence's fixed pauses.
    std::function<void(int32_t milliseconds)> Wait;

    // RunWorldLoadingSequence, QCoreApplication::processEvents, the system's tick and the
    // engine's own wait.
    static EngineHooks Defaults();
};

// Where the engine draws and what it calls, given to it when it is made.
struct EngineSetup {
    RenderTarget target;
    EngineHooks hooks = EngineHooks::Defaults();
};

class clsGraphics : public LoadingScreen {
  public:
    // The debug and maths objects are looked up in `state` when used, so Main may create them after the engine.
    clsGraphics(ViewerState& state, std::filesystem::path programFolder, EngineSetup setup);
    clsGraphics(ViewerState& state, std::filesystem::path programFolder, RenderTarget target)
        : clsGraphics(state, std::move(programFolder), EngineSetup{target}) {}
    ~clsGraphics() override;
    clsGraphics(const clsGraphics&) = delete;
    clsGraphics& operator=(const clsGraphics&) = delete;

    // The options, handed over once before initialisation. Initialisation replaces a windowed 0 × 0
    // size by the window's client size; the W key changes the two per-frame switches.
    const EngineOptions& Options() const { return options_; }
    void SetOptions(EngineOptions options) { options_ = std::move(options); }
    FrameSwitches Switches() const { return {options_.OPT_DisableHardwareClearing, options_.OPT_RenderWireFrame}; }
    void SetSwitches(FrameSwitches switches);
    // The loading screen's master bar, 0..100, which the loading sequence and its caller move.
    float MasterPercentage() const { return masterPercentage_; }
    void SetMasterPercentage(float percent) { masterPercentage_ = percent; }

    // Device set-up, then WorldLoadingSequence. False after any failure, which has been logged.
    bool InitialiseGraphicsEngine();
    bool TerminateGraphicsEngine();

    // Draws and presents one frame of the 3D view. Catches nothing: a device or object error
    // reaches the caller as RuntimeError. Parts of the world that do not exist (no cells, no
    // water, no objects, no map) are left out of the picture.
    bool Render();
    const FrameCounters& LastFrame() const { return lastFrame_; }
    FrameDrawPath DrawPath() const { return drawPath_; }
    void SetDrawPath(FrameDrawPath path) { drawPath_ = path; }
    // For a camera that is not the viewer's (the editor's orbiting view): terrain, water and objects
    // culled against the real view frustum of matProj × the view transform instead of the
    // ground-level cone, and the water drawn behind ground at the same depth so the two never
    // fight. Both off for the viewer.
    void SetCullWithViewFrustum(bool on) { cullWithViewFrustum_ = on; }
    void SetWaterBehindEqualGround(bool on) { waterBehindEqualGround_ = on; }

    // The camera the frame culls, places the sky and compass and configures the objects by. Setting
    // it leaves the view transform as it is (UpdateCamera or SetViewTransform follows).
    const CameraPose& Camera() const { return camera_; }
    void SetCamera(const CameraPose& camera) { camera_ = camera; }
    // The status window and the map the frame shows (the status window slides in and out).
    OverlaySwitches Overlays() const { return overlays_; }
    void SetOverlays(OverlaySwitches overlays) { overlays_ = overlays; }
    // Ground corrections of the camera's eye and target, then the view transform, kept
    // (ViewTransform) and set on the device. Harmless before the terrain exists.
    void UpdateCamera();
    // A view transform placed by the caller, kept and set as UpdateCamera sets its own.
    void SetViewTransform(const glm::mat4& view);

    // A world made outside the loading sequence, installed in one piece on the initialised engine:
    // landscape and terrain batch, settings and water, objects, fog colour, map, tiles and sky.
    // Hands back the world installed before, whose buffers the next build may reuse.
    LoadedWorld InstallWorld(WorldInstallation installation);

    // The world loading sequence, step by step. RunWorldLoadingSequence is the default
    // WorldLoadingSequence and runs them all in order with the screen lines, waits and master
    // progress between them; the steps that raise throw RuntimeError.
    Result<void> RunWorldLoadingSequence();
    void ShowOpeningLines();                                // title, version, credit, blank line, empty sub bar
    bool LoadLandscapePackage();                            // OPT_LandscapeFile as the engine's world
    void LoadLandscapeFromMemory(LandscapePackage package); // the same from a package already in memory
    // The same from a world already made; the objects made before stay until LoadWorldObjects or
    // InstallWorld makes the new records' own.
    void LoadLandscapeFromMemory(LoadedWorld world);
    bool GenerateWaterData(LoadingScreen& screen, clsDebug& debug); // the water shapes of the engine's world
    void LoadMapTexture();                                          // with its screen lines; a failure leaves no map
    void ApplyFogColour();                                          // the loaded fog colour into the device's fog state
    bool CreateTerrainGeometry();                      // cells and water tiles from World, then the terrain batch
    std::filesystem::path LandscapeTileFolder() const; // tex/NAME for OPT_LandscapeFile, found ignoring case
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
    int32_t LoadingBarPresentInterval() const { return loadingBarPresentInterval_; }
    void SetLoadingBarPresentInterval(int32_t milliseconds) { loadingBarPresentInterval_ = milliseconds; }
    static constexpr int32_t kBarPresentInterval = 40; // 25 a second reads as smooth

    // Reads the file itself and creates the texture from memory; logs its line. Throws
    // RuntimeError for a missing file or an image that cannot be made into a texture.
    TexturePtr LoadTexture(const std::filesystem::path& path, int32_t width, int32_t height, int32_t format,
                           uint32_t colourKey);
    // LoadTexture in two halves: the first touches no GL and may run on any thread (it throws what
    // LoadTexture throws; with compressDxt1 a DXT1 image is compressed too), the second makes the
    // texture, rethrows a failure kept in `prepared` and, for safe loading, logs the line.
    static PreparedTexture PrepareTextureFile(const std::filesystem::path& path, int32_t width, int32_t height,
                                              int32_t format, uint32_t colourKey, bool safeLoading, bool compressDxt1,
                                              int32_t largestSide = kLargestPictureSide);
    TexturePtr CreatePreparedTexture(PreparedTexture prepared, const std::filesystem::path& path, bool safeLoading);
    // The texture library's own loaders: size and format from the file, or as given. Throw like LoadTexture.
    TexturePtr CreateTextureFromFile(const std::filesystem::path& path);
    TexturePtr CreateTextureFromFileEx(const std::filesystem::path& path, int32_t width, int32_t height, int32_t format,
                                       uint32_t colourKey);

    // Makes the objects of the world's WorldObjects, which the engine keeps.
    bool LoadWorldObjects();
    // The object that shows WorldObjects[slot]; none for slot 0, a slot past the list or an object
    // whose mesh could not be loaded.
    const CObject* WorldObject(size_t slot) const;
    bool GenerateMapTexture();

    // Stage 0's filters from OPT_TextureFilter; at initialisation it also logs and keeps the
    // maximum anisotropy, later calls reuse the kept value.
    void ApplyTextureFilter(bool atInitialisation);

    // The hooks as they stand, for the few that change while the engine runs: the editor view's
    // tick source, which may be chosen after its engine exists, and tests that change a hook
    // between loading steps (keys pressed during loading, a loading sequence of their own). Hooks
    // known when the engine is made go in its EngineSetup.
    EngineHooks& Hooks() { return hooks_; }

    // The program folder's file for a relative name like "tex/water.bmp", found ignoring case.
    std::filesystem::path ProgramFile(const std::filesystem::path& relative) const;
    const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    ViewerState& State() { return state_; }

    // What initialisation and the loading sequence made, for reading.
    const DeviceCaps& Caps() const { return caps_; }
    int32_t MaxAnisotropy() const { return maxAnisotropy_; }
    int32_t LogWidth() const { return logWidth_; }
    float SubPercentage() const { return subPercentage_; }
    const Rect& TextRect() const { return textRect_; }
    const TexturePtr& TexCompass() const { return texCompass_; }
    const TexturePtr& TexStatWin() const { return texStatWin_; }
    const Quad& BackdropVerts() const { return backdropVerts_; }
    const Quad& CompassVerts() const { return compassVerts_; }
    const std::array<TexturePtr, 4>& SkyTextures() const { return skyTextures_; }
    const SkyVertices& SkyVerts() const { return skyVerts_; }
    // The view transform the frame draws with (UpdateCamera's or SetViewTransform's).
    const glm::mat4& ViewTransform() const { return matView_; }

    const std::vector<std::string>& LogLines() const { return logLines_; }
    // The world the engine shows (the loading sequence's or the last installed one).
    const LoadedWorld& World() const { return world_; }
    const std::array<std::array<TexturePtr, 16>, 16>& LandscapeTextures() const { return landscapeTextures_; }
    // The water's half-period under way: when it started and whether the water rises in it.
    int32_t WaterPhaseStart() const { return waterPhaseStart_; }
    bool WaterRising() const { return waterRising_; }

    // The engine's only public data, each for a caller outside it.
    std::unique_ptr<RenderDevice> D3DDevice; // the windows, the snapshot and tests read the frame back through it
    glm::mat4 matProj{1.0f};                 // picture tests look through a projection of their own
    TexturePtr TexWater;                     // picture tests draw the water with a texture of their own
    TexturePtr TexMap;                       // picture tests draw without a map
    Quad StatWinVerts{};                     // picture tests hold the status window still

  private:
    // The frame's cells and water tiles in the view frustum, into frustumSelection_.
    void SelectInViewFrustum();

    EngineHooks hooks_;
    FrameDrawPath drawPath_ = FrameDrawPath::Batched;
    bool cullWithViewFrustum_ = false;
    bool waterBehindEqualGround_ = false;
    int32_t loadingBarPresentInterval_ = kBarPresentInterval;
    float masterPercentage_ = 0.0f;
    FrameCounters lastFrame_;
    std::vector<std::string> logLines_;
    std::array<std::array<TexturePtr, 16>, 16> landscapeTextures_{}; // [column][row]
    int32_t waterPhaseStart_ = 0;
    bool waterRising_ = false;
    std::unique_ptr<GlDisplay> DisplaySystem; // adapter queries and device creation
    std::unique_ptr<Font> TextFont;
    DeviceCaps caps_;
    bool HasDepthBuffer = false;
    int32_t maxAnisotropy_ = 0;
    int32_t logWidth_ = 0;
    float subPercentage_ = 0.0f;
    glm::mat4 matWorld{1.0f};
    CameraPose camera_;
    OverlaySwitches overlays_;
    glm::mat4 matView_{1.0f}; // written only by UpdateCamera and SetViewTransform
    Rect textRect_;
    TexturePtr TexBackdrop, texCompass_, texStatWin_;
    Quad backdropVerts_{}, compassVerts_{};
    std::array<TexturePtr, 4> skyTextures_{};
    SkyVertices skyVerts_{};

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
    // Makes `object` for a record: showing the mesh its name gives in `assetFolder`/obj (from
    // `meshes`, so each file is parsed and uploaded once), scaled, placed and culled at the draw
    // depth. Throws RuntimeError for a name outside obj/, and MeshLoadFailed once the mesh's failure
    // lines are logged (the first time a file fails).
    struct MeshLoadFailed {};
    void MakeWorldObject(const WorldObjectRecord& record, std::shared_ptr<CObject>& object, MeshLibrary& meshes,
                         const std::filesystem::path& assetFolder);
    std::vector<std::shared_ptr<CObject>> MakeInstalledObjects(const std::vector<WorldObjectRecord>& objects,
                                                               const std::filesystem::path& assetFolder);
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
    LoadedWorld world_;
    std::vector<std::shared_ptr<CObject>> objects_; // element i shows world_.WorldObjects[i]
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
    ObjectInstances objectInstances_;                  // the frame's visible objects by mesh and level
    std::vector<WaterTile*> waterTiles_;               // the frame's visible water tiles in visiting order
    FrustumSelection frustumSelection_;                // the frame's cells and tiles when culling with the frustum
    std::vector<int32_t> waterTicks_;                  // the tick each of them is animated at
    std::vector<WaterVertex> waterStream_;             // the frame's visible water tiles, four vertices each
    std::vector<uint32_t> waterIndices_;               // their triangles
    std::string failedFile_;                           // named in the failure line when a file could not be loaded
    int32_t largestTextureSide_ = kLargestPictureSide; // of the file's picture, for the textures loading now
};

} // namespace orvalis::viewer

// The second half of initialisation: the world's loaders in their fixed order with the loading
// screen's lines, the 256 landscape tiles, the sky, the memory report, the camera and the water
// phase. Each step is a public member so that a caller with its own world source can run them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <system_error>
#include <thread>

#include "shared/FileName.h"
#include "shared/ProcessorCount.h"
#include "shared/Version.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/TerrainBatch.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/AssetNames.h"
#include "viewer/world/Camera.h"
#include "viewer/world/LandscapeLoader.h"
#include "viewer/world/TerrainGeometry.h"
#include "viewer/world/WaterData.h"
#include "viewer/world/meshimport/MeshParserStandby.h"

namespace orvalis::viewer {

namespace {

constexpr int kTilesPerSide = 16;
// Tiles prepared ahead of the one being shown: enough to keep the GL thread fed, few enough
// that the waiting images stay small.
constexpr size_t kTileLookahead = 32;

// A few workers, from the processors this process may use: the software GL rasterises on the
// others meanwhile.
int TileWorkerCount() {
    const auto cores = static_cast<int>(UsableProcessorCount());
    return std::clamp(cores / 3, 1, 4);
}

std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The folder's files by their lower-case names, so each tile is found without listing the folder
// again; an exact-case name wins over another spelling.
std::map<std::string, std::filesystem::path> FilesByLowerCaseName(const std::filesystem::path& folder) {
    std::map<std::string, std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string key = LowerCase(name);
        if (name == key || files.find(key) == files.end()) files[key] = it->path();
    }
    return files;
}

std::string MegabytesText(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", bytes / 1024.0 / 1024.0);
    return std::string(text) + "mb";
}

} // namespace

Result<void> clsGraphics::RunWorldLoadingSequence() {
    const Error loaderFailed = MakeError(ErrorNumber::Unnumbered, "");
    StartMeshParserAhead(); // warm by the time the first world object asks for its mesh
    ShowOpeningLines();
    Pause(500);
    if (!LoadLandscapePackage()) return loaderFailed;
    LoadMapTexture();
    masterPercentage_ = 20;
    ApplyFogColour();
    if (!LoadWorldObjects()) return loaderFailed;
    masterPercentage_ = 40;
    if (!CreateTerrainGeometry()) return loaderFailed;
    masterPercentage_ = 60;
    LoadLandscapeTiles(LandscapeTileFolder());
    masterPercentage_ = 80;
    LoadSkyTextures();
    GenerateSkyVertices();
    WriteMemoryReport();
    StepCameraIntoWorld();
    StartWaterPhase();
    Pause(500);
    LogFileLine("CGraphics::InitialiseGraphicsEngine processed with no errors");
    return {};
}

void clsGraphics::ShowOpeningLines() {
    AppendLineToLog("Orvalis Demo");
    AppendLineToLog("Version " + VersionText());
    AppendLineToLog(std::string("By ") + kCreditName);
    AppendLineToLog(" ");
    UpdateProgressBar(0);
}

bool clsGraphics::LoadLandscapePackage() {
    if (!state_.Debug) Raise(ErrorNumber::ObjectNotSet);
    auto loaded = LoadHeightMapDataEx(std::filesystem::path(options_.OPT_LandscapeFile), *this, *state_.Debug);
    if (!loaded) return false;
    world_ = std::move(*loaded);
    return true;
}

void clsGraphics::LoadLandscapeFromMemory(LandscapePackage package) {
    world_ = ApplyLandscapePackage(std::move(package));
}

void clsGraphics::LoadLandscapeFromMemory(LoadedWorld world) { world_ = std::move(world); }

bool clsGraphics::GenerateWaterData(LoadingScreen& screen, clsDebug& debug) {
    return viewer::GenerateWaterData(world_, screen, debug);
}

void clsGraphics::LoadMapTexture() {
    AppendLineToLog("Generating Map Texture");
    GenerateMapTexture(); // a landscape without a map still loads
    AppendLineToLog("...Complete");
}

void clsGraphics::ApplyFogColour() {
    if (!D3DDevice) Raise(ErrorNumber::ObjectNotSet);
    RenderStates states = D3DDevice->GetRenderStates();
    const WorldSettings& fog = world_.Settings;
    states.fogColour = MakeArgb(0, fog.fogRed, fog.fogGreen, fog.fogBlue);
    D3DDevice->SetRenderStates(states);
}

bool clsGraphics::CreateTerrainGeometry() {
    if (!state_.Debug) Raise(ErrorNumber::ObjectNotSet);
    if (!CreateGeometry(world_, world_.WaterLevel, *this, *state_.Debug)) return false;
    RebuildTerrainBatch();
    return true;
}

void clsGraphics::RebuildTerrainBatch() {
    terrainBatch_.reset();
    if (D3DDevice && world_.TerrainCells.size() == static_cast<size_t>(kTerrainCellsPerSide) * kTerrainCellsPerSide)
        terrainBatch_ = std::make_unique<TerrainBatch>(*D3DDevice, world_.TerrainCells);
}

std::filesystem::path clsGraphics::LandscapeTileFolder() const {
    const std::string fileName = GetFileName(options_.OPT_LandscapeFile);
    const std::string name = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    // The name becomes one folder under tex/; anything else would leave it.
    if (!IsBareFileName(name)) Raise(ErrorNumber::BadFileNameOrNumber, "Bad file name or number");
    return ProgramFile(std::filesystem::path("tex") / name);
}

void clsGraphics::LoadLandscapeTiles(const std::filesystem::path& tileFolder) {
    AppendLineToLog("Loading Landscape Textures");
    LogFileLine("Starting Landscape Texture Loading..");
    const auto files = FilesByLowerCaseName(tileFolder);
    std::vector<std::filesystem::path> paths; // column by column, each column's rows in order
    for (int column = 0; column < kTilesPerSide; ++column)
        for (int row = 0; row < kTilesPerSide; ++row) {
            const std::string name = "texturemap" + TwoDigits(column) + "-" + TwoDigits(row) + ".bmp";
            const auto found = files.find(name);
            paths.push_back(found != files.end() ? found->second : tileFolder / name);
        }
    // Workers read, decode, scale and compress the tiles ahead; this thread makes the textures
    // and shows the progress in the same order, one tile at a time.
    const int32_t size = options_.OPT_bHiResTex ? 256 : 128;
    const bool safe = options_.OPT_SafeTextureLoading;
    const bool compress = D3DDevice && D3DDevice->GetDeviceCaps().compressedDxt1;
    TexturePrefetcher prefetcher(
        paths,
        [=](const std::filesystem::path& file) {
            return PrepareTextureFile(file, size, size, SurfaceFormat::DXT1, 0, safe, compress);
        },
        TileWorkerCount(), kTileLookahead);
    for (size_t count = 1; count <= paths.size(); ++count) {
        const std::filesystem::path& file = paths[count - 1];
        failedFile_ = file.string();
        const size_t column = (count - 1) / kTilesPerSide, row = (count - 1) % kTilesPerSide;
        landscapeTextures_[column][row] = CreatePreparedTexture(std::move(*prefetcher.TakeNext()), file, safe);
        failedFile_.clear();
        UpdateProgressBar(static_cast<float>(static_cast<double>(count) / 256.0 * 100.0));
        ProcessEvents();
    }
    LogFileLine("Landscape Texture Loading Complete");
    AppendLineToLog("...Complete");
}

void clsGraphics::LoadSkyTextures() {
    AppendLineToLog("Loading Sky Textures");
    LogFileLine("Setting Up Sky Textures");
    for (size_t k = 0; k < skyTextures_.size(); ++k) {
        const std::string& name = world_.Settings.SkyTextureNames[k];
        failedFile_ = "tex/" + name;
        auto path = ResolveSkyTexturePath(programFolder_, name);
        if (!path) Raise(path.error());
        failedFile_ = path->string();
        skyTextures_[k] = CreateTextureFromFile(*path);
        failedFile_.clear();
        UpdateProgressBar(static_cast<float>(25 * (k + 1)));
    }
    LogFileLine("Sky Textures loaded successfully");
}

void clsGraphics::GenerateSkyVertices() {
    skyVerts_ = LayoutSkyVerts(static_cast<float>(options_.OPT_lWidth), static_cast<float>(options_.OPT_lHeight));
    LogFileLine("Sky Vertices Generated Successfully");
    AppendLineToLog("...Done");
}

void clsGraphics::WriteMemoryReport() {
    // Fixed figures of the design's tile and grid sizes, not measurements.
    LogFileLine("Memory Allocated to Landscape tiles: " + MegabytesText(32868132.0));
    LogFileLine("Memory Allocated to Oceanscape tiles: " + MegabytesText(249.0 * 249.0 * 152.0));
    LogFileLine("Memory Allocated to Height Map data: " + MegabytesText(1000000.0));
    LogFileLine("Memory allocated for Normal vector data: " + MegabytesText(3000000.0));
}

void clsGraphics::StepCameraIntoWorld() {
    if (!state_.Maths) Raise(ErrorNumber::ObjectNotSet);
    StepCameraForward(camera_, *state_.Maths);
    UpdateCamera();
}

void clsGraphics::StartWaterPhase() {
    waterPhaseStart_ = hooks_.TickCount ? hooks_.TickCount() : 0;
    waterRising_ = false;
}

void clsGraphics::UpdateCamera() {
    matView_ = viewer::UpdateCamera(camera_, world_);
    if (D3DDevice) D3DDevice->SetTransform(TransformKind::View, matView_);
}

} // namespace orvalis::viewer

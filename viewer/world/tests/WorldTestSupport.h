#pragma once
// Small helpers shared by the world tests: a loading screen that records, and worlds built from a
// height function.
#include <functional>
#include <string>
#include <vector>

#include "viewer/runtime/LoadingScreen.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/TerrainGeometry.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer::testing {

class RecordingScreen : public LoadingScreen {
  public:
    void AppendLineToLog(const std::string& text) override { lines.push_back(text); }
    void UpdateProgressBar(float percent) override { progress.push_back(percent); }
    void ProcessEvents() override { ++eventPasses; }
    std::vector<std::string> lines;
    std::vector<float> progress;
    int eventPasses = 0;
};

// Heights from `height(x, y)` (0..255) with upright normals.
inline WorldData MakeHeightData(const std::function<float(int, int)>& height) {
    WorldData world;
    world.HeightMap.resize(kCellCount);
    world.NormalMap.assign(kCellCount, Vector3{0, 1, 0});
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x) world.HeightMap[static_cast<size_t>(x + kGridSize * y)] = height(x, y);
    return world;
}

// The same with terrain cells and water tiles built; the debug object logs into `programFolder`.
inline WorldData MakeBuiltWorld(const std::function<float(int, int)>& height, float waterLevel,
                                const std::filesystem::path& programFolder) {
    WorldData world = MakeHeightData(height);
    SilentLoadingScreen screen;
    clsDebug debug(programFolder);
    CreateGeometry(world, waterLevel, screen, debug);
    return world;
}

} // namespace orvalis::viewer::testing

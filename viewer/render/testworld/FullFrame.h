#pragma once
// The engine set up for the fullest frame of a generated world: windowed into its own image, draw
// depth 100, bilinear filter, fog, sky, specular water and texture blending, no waits or event
// processing. Shared by the frame benchmark and the snapshot tool so both draw the same frame.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "viewer/render/clsGraphics.h"
#include "viewer/render/testworld/GeneratedWorld.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"

namespace orvalis::viewer::testworld {

// Rolling hills around a water level of 60, with grainy 256-pixel tiles that differ by tile.
inline WorldRecipe HillyWorld(std::string name) {
    WorldRecipe recipe;
    recipe.name = std::move(name);
    recipe.height = [](int x, int y) {
        return static_cast<float>(
            std::clamp(110.0 + 90.0 * std::sin(x * 0.031) * std::cos(y * 0.027) + 30.0 * std::sin(x * 0.11 + y * 0.07),
                       0.0, 255.0));
    };
    recipe.settings.WaterLevel = 60;
    recipe.settings.WaterRoughness = 3;
    recipe.tileSide = 256;
    recipe.tileColour = [](int column, int row, int px, int py) {
        const int grain = ((px * 7 + py * 13) ^ (px * py)) % 40;
        return qRgb(70 + grain + column * 3, 110 + grain + row * 2, 40 + grain / 2);
    };
    return recipe;
}

// The debug and maths objects of one viewer cycle, with the maths tables built.
inline void CreateServiceObjects(ViewerState& state, const std::filesystem::path& programFolder) {
    state.Debug = std::make_shared<clsDebug>(programFolder);
    auto maths = std::make_shared<clsMaths>();
    maths->GenerateUnitCircle();
    maths->GenerateSINCOSlookupTable();
    state.Maths = maths;
}

// An engine that neither processes events nor waits while it loads.
inline EngineSetup FullFrameSetup(RenderTarget target) {
    EngineSetup setup{target};
    setup.hooks.ProcessEventsHook = nullptr;
    setup.hooks.Wait = nullptr;
    return setup;
}

inline void ChooseFullFrameOptions(clsGraphics& e, const std::filesystem::path& packagePath) {
    e.SetOptions(EngineOptions::FullFrame(packagePath.string()));
}

} // namespace orvalis::viewer::testworld

#include "editor/view3d/ViewWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/document/PreviewImage.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/TerrainGeometry.h"
#include "viewer/world/WaterData.h"

namespace orvalis::editor {

namespace {
constexpr char kViewPackageName[] = "3D View";

} // namespace

std::array<QImage, kViewTiles * kViewTiles> MakeFallbackTiles(const viewer::WorldData& world, float editorWaterLevel) {
    std::vector<uint32_t> colours(kCellCount);
    for (int i = 0; i < kCellCount; ++i)
        colours[static_cast<size_t>(i)] = PreviewColour(world.HeightMap[static_cast<size_t>(i)], editorWaterLevel);
    // Texel centres between grid points take the blend of their four neighbours.
    auto colourAt = [&](float gx, float gy) {
        const int x0 = std::min(static_cast<int>(gx), kGridSize - 1), y0 = std::min(static_cast<int>(gy), kGridSize - 1);
        const int x1 = std::min(x0 + 1, kGridSize - 1), y1 = std::min(y0 + 1, kGridSize - 1);
        const float fx = std::clamp(gx - static_cast<float>(x0), 0.0f, 1.0f);
        const float fy = std::clamp(gy - static_cast<float>(y0), 0.0f, 1.0f);
        const uint32_t c00 = colours[static_cast<size_t>(x0 + kGridSize * y0)];
        const uint32_t c10 = colours[static_cast<size_t>(x1 + kGridSize * y0)];
        const uint32_t c01 = colours[static_cast<size_t>(x0 + kGridSize * y1)];
        const uint32_t c11 = colours[static_cast<size_t>(x1 + kGridSize * y1)];
        uint32_t argb = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            auto channel = [shift](uint32_t c) { return static_cast<float>((c >> shift) & 0xFF); };
            const float top = channel(c00) + (channel(c10) - channel(c00)) * fx;
            const float bottom = channel(c01) + (channel(c11) - channel(c01)) * fx;
            argb |= static_cast<uint32_t>(std::lround(top + (bottom - top) * fy)) << shift;
        }
        return argb;
    };
    constexpr float kCellsPerTexel = static_cast<float>(kCellsPerTile) / kFallbackTileTexels;
    std::array<QImage, kViewTiles * kViewTiles> tiles;
    for (int column = 0; column < kViewTiles; ++column)
        for (int row = 0; row < kViewTiles; ++row) {
            QImage tile(kFallbackTileTexels, kFallbackTileTexels, QImage::Format_ARGB32);
            for (int v = 0; v < kFallbackTileTexels; ++v) {
                auto* line = reinterpret_cast<uint32_t*>(tile.scanLine(v));
                const float gy = static_cast<float>(row * kCellsPerTile) + (static_cast<float>(v) + 0.5f) * kCellsPerTexel;
                for (int u = 0; u < kFallbackTileTexels; ++u)
                    line[u] = colourAt(
                        static_cast<float>(column * kCellsPerTile) + (static_cast<float>(u) + 0.5f) * kCellsPerTexel, gy);
            }
            tiles[static_cast<size_t>(column * kViewTiles + row)] = std::move(tile);
        }
    return tiles;
}

Result<ViewWorld> BuildViewWorld(const viewer::LandscapeMemberBytes& members, const std::filesystem::path& logFolder) {
    ViewWorld view;
    viewer::clsDebug debug(logFolder);
    viewer::SilentLoadingScreen screen;
    if (!viewer::LoadHeightMapDataEx(members, kViewPackageName, view.world, view.state, screen, debug))
        return Error{0, "The landscape could not be read"};
    if (!viewer::CreateGeometry(view.world, view.state.WaterLevel, screen, debug))
        return Error{0, "The landscape geometry could not be built"};
    if (!viewer::GenerateWaterData(view.state, screen, debug))
        return Error{0, "The water could not be built"};
    // The settings member carries the editor's level; the viewer's is a fifth of it.
    view.fallbackTiles = MakeFallbackTiles(view.world, view.state.WaterLevel * 5.0f);
    return view;
}

} // namespace orvalis::editor

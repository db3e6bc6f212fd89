// One frame of the 3D view: culled terrain, world objects, the sky band at the far depth, the
// animated water and the overlays with the statistics text. Nothing here catches: a device or
// object error reaches the caller.
#include <algorithm>

#include "viewer/render/CObject.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/TerrainBatch.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/FrameStatistics.h"
#include "viewer/world/WaterAnimation.h"

namespace orvalis::viewer {

namespace {

// DrawTerrain draws nothing unless World holds exactly this many cells, so a world that is absent
// or half built gives a frame without ground, not an index out of range.
constexpr size_t kCellCountExpected = static_cast<size_t>(kTerrainCellsPerSide) * kTerrainCellsPerSide;
constexpr size_t kTileCountExpected = static_cast<size_t>(kWaterTilesPerSide) * kWaterTilesPerSide;
constexpr uint32_t kStatisticsColour = 0xC868689B;
// The sky band's six quads show the panorama textures in this order, so it wraps without a seam.
constexpr int kSkyTextureOrder[6] = {3, 0, 1, 2, 3, 0};

// Full diffuse and ambient let the light and texture colours through unscaled; the other fields
// keep Material's defaults.
Material WhiteMaterial() {
    Material material;
    material.diffuse = material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    return material;
}

Viewport ViewportOf(const DeviceViewport& v) { return {v.x, v.y, v.width, v.height, v.minZ, v.maxZ}; }

// Reads the whole state block, lets the caller alter it and writes it back, so states that the
// change does not name keep their values.
void SetStates(RenderDevice& device, const auto& change) {
    RenderStates states = device.GetRenderStates();
    change(states);
    device.SetRenderStates(states);
}

// Texture addressing for one pass, given back as it was when the pass ends.
class SamplerAddressScope {
  public:
    SamplerAddressScope(RenderDevice& device, TextureAddress address)
        : device_(device), saved_(device.GetTextureStage().address) {
        SetAddress(address);
    }
    ~SamplerAddressScope() { SetAddress(saved_); }
    SamplerAddressScope(const SamplerAddressScope&) = delete;
    SamplerAddressScope& operator=(const SamplerAddressScope&) = delete;

  private:
    void SetAddress(TextureAddress address) {
        TextureStageState stage = device_.GetTextureStage();
        if (stage.address == address) return;
        stage.address = address;
        device_.SetTextureStage(stage);
    }
    RenderDevice& device_;
    TextureAddress saved_;
};

} // namespace

bool clsGraphics::Render() {
    if (!D3DDevice || !state_.Maths) Raise(ErrorNumber::ObjectNotSet);
    RenderDevice& device = *D3DDevice;

    if (options_.OPT_DisableHardwareClearing)
        device.Clear(ClearFlags::ZBuffer, 0, 1.0f, 0);
    else
        device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);

    const CullingCone cone =
        ComputeCullingCone(camera_.CamPos, camera_.CamAng, static_cast<float>(options_.OPT_DrawDepth), *state_.Maths);
    CullingRanges ranges = ComputeCullingRanges(cone);
    if (cullWithViewFrustum_) {
        SelectInViewFrustum();
        ranges = frustumSelection_.ranges;
    }
    if (options_.OPT_EnableSkyBox)
        PositionSky(skyVerts_, 360.0f - camera_.CamAng, static_cast<float>(options_.OPT_lWidth));

    device.BeginScene();
    matWorld = glm::mat4(1.0f);
    device.SetTransform(TransformKind::World, matWorld);
    // The camera's latest view, whoever moved it since the last frame.
    device.SetTransform(TransformKind::View, matView_);
    device.SetTransform(TransformKind::Projection, matProj);
    device.SetMaterial(WhiteMaterial());
    device.SetVertexShader(VertexFormat::Terrain);
    if (options_.OPT_RenderWireFrame) SetStates(device, [](RenderStates& s) { s.fill = FillMode::Wireframe; });

    FrameCounters counts;
    const ScreenClassifier classifier(matProj, matView_, matWorld, ViewportOf(device.GetViewport()));
    DrawTerrain(classifier, ranges, counts);
    if (options_.OPT_RenderWireFrame) SetStates(device, [](RenderStates& s) { s.fill = FillMode::Solid; });
    DrawObjects(counts);
    if (options_.OPT_EnableFogging) SetStates(device, [](RenderStates& s) { s.fogEnable = true; });
    if (options_.OPT_EnableSkyBox) DrawSky();
    DrawWater(classifier, ranges, counts);
    DrawOverlays(cone);
    DrawStatistics(ranges, counts);
    if (options_.OPT_EnableFogging) SetStates(device, [](RenderStates& s) { s.fogEnable = true; });
    device.EndScene();
    device.Present();

    const FrameStats stats = device.LastFrameStats();
    counts.drawCalls = stats.drawCalls;
    counts.triangles = stats.triangles;
    lastFrame_ = counts;
    return true;
}

void clsGraphics::DrawTerrain(const ScreenClassifier& classifier, const CullingRanges& ranges, FrameCounters& counts) {
    if (world_.TerrainCells.size() != kCellCountExpected) return;
    RenderDevice& device = *D3DDevice;
    // Corners are classified once per grid point when the heights the cells were built from are there.
    const bool heightsPresent = world_.TerrainHeights.size() == static_cast<size_t>(kGridSize) * kGridSize;
    auto forEachVisible = [&](auto&& visit) {
        if (cullWithViewFrustum_) {
            for (uint32_t cell : frustumSelection_.cells) visit(world_.TerrainCells[cell]);
            return;
        }
        if (heightsPresent) {
            ForEachVisibleTerrainCell(classifier, world_, ranges, visit);
            return;
        }
        for (int x = ranges.minX; x <= ranges.maxX; ++x)
            for (int z = ranges.minZ; z <= ranges.maxZ; ++z)
                if (IsTerrainCellVisible(classifier, world_.Cell(x, z))) visit(world_.Cell(x, z));
    };
    auto textureOf = [this](int column, int row) {
        return landscapeTextures_[static_cast<size_t>(column % 16)][static_cast<size_t>(row % 16)];
    };
    // A cell on a tile's far edge reaches texture coordinate 1.0; sampled there with wrapping, the
    // tile's last texels would blend with its first ones and draw a line along every tile border.
    const SamplerAddressScope clampTiles(device, TextureAddress::Clamp);

    if (drawPath_ == FrameDrawPath::Batched) {
        if (!terrainBatch_) RebuildTerrainBatch();
        TerrainBatch& batch = *terrainBatch_;
        batch.Clear();
        const TerrainCell* first = world_.TerrainCells.data();
        forEachVisible([&](const TerrainCell& cell) {
            ++counts.cellsDrawn;
            batch.Add(static_cast<uint32_t>(&cell - first));
        });
        batch.Draw(device, textureOf);
        return;
    }
    int lastColumn = -10, lastRow = -10;
    forEachVisible([&](const TerrainCell& cell) {
        ++counts.cellsDrawn;
        if (cell.tileColumn != lastColumn || cell.tileRow != lastRow) {
            device.SetTexture(textureOf(cell.tileColumn, cell.tileRow));
            lastColumn = cell.tileColumn;
            lastRow = cell.tileRow;
        }
        device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, cell.vertices.data(), sizeof(TerrainVertex));
    });
}

void clsGraphics::DrawObjects(FrameCounters& counts) {
    // Culled against the frustum, objects are drawn as instances whatever the draw path.
    const bool perCall = drawPath_ == FrameDrawPath::PerCall && !cullWithViewFrustum_;
    const ViewFrustum frustum = ViewFrustum::Of(matProj * matView_);
    objectInstances_.Clear();
    const auto count = static_cast<size_t>(std::max(world_.WorldObjectCount, 0));
    for (size_t i = 1; i <= count && i < objects_.size(); ++i) {
        const std::shared_ptr<CObject>& object = objects_[i];
        if (!object) continue; // a slot the loader never filled is no object
        object->SetCameraConfig(camera_.CamPos, camera_.CamAng);
        const bool drawn = cullWithViewFrustum_ ? object->PlaceForFrame(frustum)
                           : perCall            ? object->RenderMesh(*D3DDevice)
                                                : object->PlaceForFrame();
        if (!drawn) {
            ++counts.objectsCulled;
            continue;
        }
        ++counts.objectsDrawn;
        if (!perCall) objectInstances_.Add(*object->Mesh(), object->Level(), object->WorldMatrix());
    }
    // Each instance carries its own world transform; the device's stays as the frame left it.
    if (!perCall) objectInstances_.Draw(*D3DDevice);
}

void clsGraphics::DrawSky() {
    RenderDevice& device = *D3DDevice;
    matWorld = glm::mat4(1.0f);
    device.SetTransform(TransformKind::World, matWorld);
    device.SetVertexShader(VertexFormat::Transformed);
    SetStates(device, [](RenderStates& s) {
        s.lighting = false;
        s.fogEnable = false;
    });
    TextureStageState stage = device.GetTextureStage();
    stage.magFilter = stage.minFilter = TextureFilter::None;
    device.SetTextureStage(stage);
    // Only the quads that reach into the screen make pixels; the others are not sent.
    const auto width = static_cast<float>(device.GetViewport().width);
    for (int q = 0; q < 6; ++q) {
        const TLVertex* quad = skyVerts_.data() + 4 * q;
        if (quad[1].x <= 0.0f || quad[0].x >= width) continue;
        device.SetTexture(skyTextures_[static_cast<size_t>(kSkyTextureOrder[q])]);
        device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(TLVertex));
    }
    SetStates(device, [this](RenderStates& s) {
        s.lighting = true;
        s.fogEnable = options_.OPT_EnableFogging;
    });
    ApplyTextureFilter(false);
}

void clsGraphics::DrawWater(const ScreenClassifier& classifier, const CullingRanges& ranges, FrameCounters& counts) {
    RenderDevice& device = *D3DDevice;
    if (world_.WaterTiles.size() == kTileCountExpected) {
        // Objects leave their own world transform; the water is in world coordinates.
        matWorld = glm::mat4(1.0f);
        device.SetTransform(TransformKind::World, matWorld);
        device.SetVertexShader(VertexFormat::Water);
        const bool specular = options_.OPT_EnableSpecularLighting;
        SetStates(device, [&](RenderStates& s) {
            s.cull = CullMode::None;
            s.alphaBlendEnable = true;
            if (specular) s.specularEnable = true;
            if (specular && options_.OPT_EnableAccurateSpecular) s.localViewer = true;
            if (waterBehindEqualGround_) {
                // A step of the depth buffer's resolution plus the water's own depth slope:
                // enough at every distance and angle, where a fixed height gap is not.
                s.depthBias = 2.0f;
                s.slopeScaleDepthBias = 1.0f;
            }
        });
        const WorldSettings& c = world_.Settings;
        Material material;
        material.diffuse = material.ambient = {c.waterRed / 255.0f, c.waterGreen / 255.0f, c.waterBlue / 255.0f,
                                               c.waterAlpha / 255.0f};
        if (specular) {
            material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
            material.power = 50.0f;
        }
        device.SetMaterial(material);
        device.SetTexture(TexWater);

        // The visible tiles in visiting order, each with the tick it is animated at, so a
        // half-period switch lands on the same tile; then all of them animated in one pass (a
        // tile's screen test came before, and no tile's animation reads another's vertices).
        waterTiles_.clear();
        waterTicks_.clear();
        auto visible = [&](WaterTile& tile) {
            waterTiles_.push_back(&tile);
            waterTicks_.push_back(hooks_.TickCount ? hooks_.TickCount() : 0);
        };
        if (cullWithViewFrustum_)
            for (uint32_t tile : frustumSelection_.tiles) visible(world_.WaterTiles[tile]);
        else
            ForEachVisibleWaterTile(classifier, world_, ranges, visible);
        WaterPhase phase{waterPhaseStart_, waterRising_};
        WaterAnimator(world_.WaterFrames, phase, world_.WaterPeriod).Animate(waterTiles_, waterTicks_);
        waterPhaseStart_ = phase.WaterPhaseStart;
        waterRising_ = phase.WaterRising;
        counts.waterDrawn += static_cast<int32_t>(waterTiles_.size());
        if (drawPath_ == FrameDrawPath::Batched) {
            // Every visible tile's four vertices and its strip's two triangles go to the device in
            // one call.
            waterStream_.clear();
            waterIndices_.clear();
            for (const WaterTile* tile : waterTiles_) {
                const auto first = static_cast<uint32_t>(waterStream_.size());
                waterStream_.insert(waterStream_.end(), tile->vertices.begin(), tile->vertices.end());
                waterIndices_.insert(waterIndices_.end(),
                                     {first, first + 1, first + 2, first + 2, first + 1, first + 3});
            }
            device.DrawStreamedIndexed(PrimitiveType::TriangleList, static_cast<uint32_t>(waterStream_.size()),
                                       static_cast<uint32_t>(waterIndices_.size() / 3), waterIndices_.data(),
                                       waterStream_.data(), sizeof(WaterVertex));
        } else {
            for (const WaterTile* tile : waterTiles_)
                device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, tile->vertices.data(), sizeof(WaterVertex));
        }
    }
    SetStates(device, [](RenderStates& s) {
        s.specularEnable = false;
        s.cull = CullMode::CounterClockwise;
        s.alphaBlendEnable = false;
        s.fogEnable = false;
        s.depthBias = s.slopeScaleDepthBias = 0.0f;
    });
}

void clsGraphics::DrawOverlays(const CullingCone& cone) {
    RenderDevice& device = *D3DDevice;
    device.SetVertexShader(VertexFormat::Transformed);
    SetStates(device, [](RenderStates& s) {
        s.alphaBlendEnable = true;
        s.srcBlend = BlendFactor::SrcAlpha;
        s.destBlend = BlendFactor::InvSrcAlpha;
    });
    SlideStatusWindow(StatWinVerts, overlays_.bShowStats);
    device.SetTexture(texStatWin_);
    device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, StatWinVerts.data(), sizeof(TLVertex));

    const DeviceViewport viewport = device.GetViewport();
    PlaceCompassVerts(compassVerts_, camera_.CamAng, static_cast<float>(viewport.width), *state_.Maths);
    device.SetTexture(texCompass_);
    device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, compassVerts_.data(), sizeof(TLVertex));
    SetStates(device, [](RenderStates& s) {
        s.alphaBlendEnable = false;
        s.destBlend = BlendFactor::SrcColour;
        s.srcBlend = BlendFactor::SrcAlpha;
    });

    const auto H = static_cast<float>(viewport.height);
    const Quad map = MakeMapQuad(H);
    device.SetTexture(TexMap);
    SetStates(device, [](RenderStates& s) { s.alphaBlendEnable = true; });
    // Without a map texture there is no map to show; the cone still is.
    if (overlays_.bShowMap && TexMap)
        device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, map.data(), sizeof(TLVertex));
    device.SetTexture(nullptr);

    const std::array<TLVertex, 3> triangle = MakeMapConeTriangle(cone, H);
    SetStates(device, [](RenderStates& s) {
        s.cull = CullMode::None;
        s.srcBlend = BlendFactor::One;
        s.destBlend = BlendFactor::One;
    });
    if (overlays_.bShowMap) device.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle.data(), sizeof(TLVertex));
    SetStates(device, [](RenderStates& s) {
        s.destBlend = BlendFactor::SrcColour;
        s.srcBlend = BlendFactor::SrcAlpha;
        s.cull = CullMode::CounterClockwise;
        s.alphaBlendEnable = false;
    });
}

void clsGraphics::DrawStatistics(const CullingRanges& ranges, const FrameCounters& counts) {
    if (!TextFont) return;
    const FrameStatistics stats = MakeFrameStatistics(
        state_.FPS, FrameCounts{counts.cellsDrawn, counts.waterDrawn, counts.objectsDrawn, counts.objectsCulled},
        ranges, StatWinVerts[0].y);
    auto draw = [this](const StatisticsLine& line) {
        textRect_ = Rect{line.rect.left, line.rect.top, line.rect.right, line.rect.bottom};
        D3DDevice->DrawText(*TextFont, line.text, textRect_, kStatisticsColour);
    };
    draw(stats.fps);
    draw(stats.tiles);
    draw(stats.culled);
    if (stats.objects) draw(*stats.objects);
}

void clsGraphics::SelectInViewFrustum() {
    // The heights the water's animation reaches: every tile stays between its two shapes.
    float lowest = world_.WaterLevel, highest = world_.WaterLevel;
    for (const WaterFrame& frame : world_.WaterFrames) {
        lowest = std::min({lowest, frame.lowHeight, frame.highHeight});
        highest = std::max({highest, frame.lowHeight, frame.highHeight});
    }
    SelectInFrustum(ViewFrustum::Of(matProj * matView_), world_, lowest, highest, frustumSelection_);
}

} // namespace orvalis::viewer

// A world made outside the loading sequence, installed on the engine in one piece.
#include "shared/FileLookup.h"
#include "viewer/render/CObject.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/MeshLibrary.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/world/Overlays.h"

namespace orvalis::viewer {

void clsGraphics::SetViewTransform(const glm::mat4& view) {
    matView = view;
    if (D3DDevice) D3DDevice->SetTransform(TransformKind::View, matView);
}

void clsGraphics::InstallWorld(WorldInstallation installation) {
    if (!D3DDevice) Raise(ErrorNumber::ObjectNotSet);
    World = std::move(installation.world);
    RebuildTerrainBatch();
    state_.Settings = installation.settings;
    state_.WaterLevel = installation.waterLevel;
    state_.WaterFrames = std::move(installation.waterFrames);
    InstallObjects(std::move(installation.objects), installation.assetFolder);
    ApplyFogColour();
    GenerateMapTexture();
    InstallTiles(installation.tiles);
    InstallSky(installation.sky);
}

void clsGraphics::InstallObjects(std::vector<WorldObjectRecord> objects, const std::filesystem::path& assetFolder) {
    // Objects of one mesh file share it: a file is parsed once per installation, and not at all for
    // a name that an object kept from the last world already shows.
    MeshLibrary meshes(ResolveIgnoringCase(assetFolder, "tex"), false);
    for (const WorldObjectRecord& record : objects)
        if (record.object && record.object->Mesh() && !meshes.FindByName(record.meshFile))
            meshes.RememberName(record.meshFile, record.object->Mesh());
    for (size_t i = 1; i < objects.size(); ++i) {
        WorldObjectRecord& record = objects[i];
        if (record.object) continue;
        // An object whose mesh is missing or unreadable is left out; the rest still show.
        try {
            MakeWorldObject(record, meshes, assetFolder);
        } catch (const MeshLoadFailed&) {
            record.object.reset();
        } catch (const RuntimeError&) {
            record.object.reset();
        }
    }
    state_.WorldObjectCount = objects.empty() ? 0 : static_cast<int32_t>(objects.size() - 1);
    state_.WorldObjects = std::move(objects);
}

void clsGraphics::InstallTiles(std::array<std::optional<TextureImage>, kLandscapeTileCount>& tiles) {
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (!tiles[i]) continue;
        auto texture = D3DDevice->CreateTexture(*tiles[i]);
        LandscapeTextures[i / 16][i % 16] = texture ? *texture : nullptr;
    }
}

void clsGraphics::InstallSky(const std::array<TextureImage, 4>& sky) {
    options_.OPT_EnableSkyBox = false;
    SkyTextures = {};
    for (size_t k = 0; k < SkyTextures.size(); ++k) {
        auto texture = D3DDevice->CreateTexture(sky[k]);
        if (!texture) {
            SkyTextures = {};
            return;
        }
        SkyTextures[k] = *texture;
    }
    SkyVerts = LayoutSkyVerts(static_cast<float>(options_.OPT_lWidth), static_cast<float>(options_.OPT_lHeight));
    options_.OPT_EnableSkyBox = true;
}

} // namespace orvalis::viewer

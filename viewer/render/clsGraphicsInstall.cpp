// A world made outside the loading sequence, installed on the engine in one piece.
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "shared/FileLookup.h"
#include "viewer/render/CObject.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/MeshLibrary.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/world/Overlays.h"

namespace orvalis::viewer {

void clsGraphics::SetViewTransform(const glm::mat4& view) {
    matView_ = view;
    if (D3DDevice) D3DDevice->SetTransform(TransformKind::View, matView_);
}

LoadedWorld clsGraphics::InstallWorld(WorldInstallation installation) {
    if (!D3DDevice) Raise(ErrorNumber::ObjectNotSet);
    // The objects are made against the world installed so far, whose unchanged ones they keep.
    std::vector<std::shared_ptr<CObject>> objects =
        MakeInstalledObjects(installation.world.WorldObjects, installation.assetFolder);
    LoadedWorld previous = std::exchange(world_, std::move(installation.world));
    const size_t records = world_.WorldObjects.size();
    world_.WorldObjectCount = records == 0 ? 0 : static_cast<int32_t>(records - 1);
    objects_ = std::move(objects);
    RebuildTerrainBatch();
    ApplyFogColour();
    GenerateMapTexture();
    InstallTiles(installation.tiles);
    InstallSky(installation.sky);
    return previous;
}

std::vector<std::shared_ptr<CObject>> clsGraphics::MakeInstalledObjects(const std::vector<WorldObjectRecord>& objects,
                                                                        const std::filesystem::path& assetFolder) {
    // What the viewer reads of an object: a record that did not change keeps the object made for it.
    using ObjectKey = std::tuple<std::string, float, float, float, float>;
    const auto keyOf = [](const WorldObjectRecord& r) { return ObjectKey{r.meshFile, r.x, r.y, r.z, r.scale}; };
    std::map<ObjectKey, std::shared_ptr<CObject>> installed;
    for (size_t i = 1; i < objects_.size() && i < world_.WorldObjects.size(); ++i)
        if (objects_[i]) installed.emplace(keyOf(world_.WorldObjects[i]), objects_[i]);
    std::vector<std::shared_ptr<CObject>> made(objects.size());
    for (size_t i = 1; i < objects.size(); ++i)
        if (auto found = installed.find(keyOf(objects[i])); found != installed.end()) made[i] = found->second;

    // Objects of one mesh file share it: a file is parsed once per installation, and not at all for
    // a name that a kept object already shows.
    MeshLibrary meshes(ResolveIgnoringCase(assetFolder, "tex"), false);
    for (size_t i = 1; i < objects.size(); ++i)
        if (made[i] && made[i]->Mesh() && !meshes.FindByName(objects[i].meshFile))
            meshes.RememberName(objects[i].meshFile, made[i]->Mesh());
    for (size_t i = 1; i < objects.size(); ++i) {
        if (made[i]) continue;
        // An object whose mesh is missing or unreadable is left out; the rest still show.
        try {
            MakeWorldObject(objects[i], made[i], meshes, assetFolder);
        } catch (const MeshLoadFailed&) {
            made[i].reset();
        } catch (const RuntimeError&) {
            made[i].reset();
        }
    }
    return made;
}

void clsGraphics::InstallTiles(std::array<std::optional<TextureImage>, kLandscapeTileCount>& tiles) {
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (!tiles[i]) continue;
        auto texture = D3DDevice->CreateTexture(*tiles[i]);
        landscapeTextures_[i / 16][i % 16] = texture ? *texture : nullptr;
    }
}

void clsGraphics::InstallSky(const std::array<TextureImage, 4>& sky) {
    options_.OPT_EnableSkyBox = false;
    skyTextures_ = {};
    for (size_t k = 0; k < skyTextures_.size(); ++k) {
        auto texture = D3DDevice->CreateTexture(sky[k]);
        if (!texture) {
            skyTextures_ = {};
            return;
        }
        skyTextures_[k] = *texture;
    }
    skyVerts_ = LayoutSkyVerts(static_cast<float>(options_.OPT_lWidth), static_cast<float>(options_.OPT_lHeight));
    options_.OPT_EnableSkyBox = true;
}

} // namespace orvalis::viewer

// The loaders the world loading sequence calls on the engine: world objects and the map texture.
#include "shared/ErrorLine.h"
#include "shared/Package.h"
#include "viewer/render/CObject.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/MeshLibrary.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/world/AssetNames.h"
#include "viewer/world/MapPixels.h"

namespace orvalis::viewer {

namespace {
constexpr std::string_view kLoadWorldObjectsFailed = "error occured in CGraphics::LoadWorldObjects() - ";
} // namespace

bool clsGraphics::LoadWorldObjects() {
    try {
        AppendLineToLog("Loading World Objects");
        const int32_t count = world_.WorldObjectCount;
        if (count > 0 && world_.WorldObjects.size() <= static_cast<size_t>(count)) // slot 0 is unused
            Raise(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
        // Objects of one mesh file share what the file holds: it is parsed and uploaded once.
        MeshLibrary meshes(ProgramFile("tex"), false);
        objects_.assign(world_.WorldObjects.size(), nullptr);
        for (int32_t i = 1; i <= count; ++i) {
            const auto slot = static_cast<size_t>(i);
            MakeWorldObject(world_.WorldObjects[slot], objects_[slot], meshes, programFolder_);
            UpdateProgressBar(static_cast<float>(static_cast<double>(i) / count * 100));
        }
        AppendLineToLog("..." + std::to_string(count) + " Objects Loaded");
        return true;
    } catch (const MeshLoadFailed&) {
        // MakeWorldObject has logged its own lines; no error was raised.
        WriteErrorLine([this](const std::string& line) { LogFileLine(line); }, kLoadWorldObjectsFailed, Error{}, ", ");
    } catch (const RuntimeError& e) {
        WriteErrorLine([this](const std::string& line) { LogFileLine(line); }, kLoadWorldObjectsFailed, e.error(),
                       ", ");
    }
    return false;
}

const CObject* clsGraphics::WorldObject(size_t slot) const {
    return slot < objects_.size() ? objects_[slot].get() : nullptr;
}

void clsGraphics::MakeWorldObject(const WorldObjectRecord& record, std::shared_ptr<CObject>& made, MeshLibrary& meshes,
                                  const std::filesystem::path& assetFolder) {
    if (!D3DDevice) Raise(ErrorNumber::ObjectNotSet);
    auto object = std::make_shared<CObject>(state_.Maths, state_.Debug);
    made = object;
    MeshAssetPtr shown = meshes.FindByName(record.meshFile);
    if (!shown) {
        // Names stay inside obj/: a folder part or ".." never reaches the file system.
        auto mesh = ResolveMeshPath(assetFolder, record.meshFile);
        if (!mesh) Raise(mesh.error());
        const bool triedBefore = meshes.Tried(*mesh);
        auto loaded = meshes.Get(*D3DDevice, *mesh);
        if (!loaded) {
            if (!triedBefore) object->ReportLoadFailure(*mesh, loaded.error());
            throw MeshLoadFailed{};
        }
        shown = std::move(*loaded);
        meshes.RememberName(record.meshFile, shown);
    }
    object->UseMesh(std::move(shown));
    const auto s = static_cast<float>(record.scale * 0.045);
    object->SetObjectScale(s, s, s);
    object->SetObjectPosition(record.x, record.y, record.z);
    object->DrawDepth = options_.OPT_DrawDepth;
    object->EnableViewCulling = true;
}

bool clsGraphics::GenerateMapTexture() {
    try {
        if (!D3DDevice) Raise(ErrorNumber::ObjectNotSet);
        if (world_.HeightMap.size() < static_cast<size_t>(kGridSize) * kGridSize)
            Raise(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
        auto texture = D3DDevice->CreateTexture(kMapSize, kMapSize, SurfaceFormat::R5G6B5);
        if (!texture) Raise(texture.error());
        TexMap = *texture;
        auto locked = D3DDevice->LockRect(*TexMap);
        if (!locked) Raise(locked.error());
        const std::vector<uint16_t> pixels = ComputeMapPixels(world_.HeightMap);
        for (int y = 0; y < kMapSize; ++y)
            for (int x = 0; x < kMapSize; ++x) {
                const uint16_t value = pixels[static_cast<size_t>(x + kMapSize * y)];
                uint8_t* texel = locked->bits.data() + static_cast<size_t>(y * locked->pitch + x * 2);
                texel[0] = static_cast<uint8_t>(value & 0xFF); // low byte first
                texel[1] = static_cast<uint8_t>(value >> 8);
            }
        if (auto ok = D3DDevice->UnlockRect(*TexMap); !ok) Raise(ok.error());
        return true;
    } catch (const RuntimeError& e) {
        WriteErrorLine([this](const std::string& line) { LogFileLine(line); },
                       "Error occured in CGraphics::GenerateMapTexture()", e.error(), ", ");
    }
    return false;
}

} // namespace orvalis::viewer

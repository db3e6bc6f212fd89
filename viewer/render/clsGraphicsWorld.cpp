// The loaders the world loading sequence calls on the engine: world objects and the map texture.
#include <set>
#include <unordered_set>
#include <vector>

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

// The mesh files of records 1..count in the order the objects first ask for them, so the helper
// parses each while the objects before it are made. A name that cannot be resolved ends the list:
// the loading stops at that object.
std::vector<std::filesystem::path> MeshFilesInOrder(const std::vector<WorldObjectRecord>& records, int32_t count,
                                                    const std::filesystem::path& programFolder) {
    std::vector<std::filesystem::path> files;
    std::unordered_set<std::string> names;
    std::set<std::filesystem::path> seen;
    for (int32_t i = 1; i <= count && static_cast<size_t>(i) < records.size(); ++i) {
        const std::string& name = records[static_cast<size_t>(i)].meshFile;
        if (!names.insert(name).second) continue;
        auto mesh = ResolveMeshPath(programFolder, name);
        if (!mesh) break;
        if (seen.insert(*mesh).second) files.push_back(*mesh);
    }
    return files;
}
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
        meshes.Expect(MeshFilesInOrder(world_.WorldObjects, count, programFolder_));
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

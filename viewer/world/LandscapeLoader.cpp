/*
 * Turns a landscape package, read from a file or given as member bytes, into a LoadedWorld. Both
 * loads first log the name, then obtain the decoded package with exceptions converted to errors,
 * and finish in the same step, which logs a failure or fills the world while reporting progress. A
 * package that is already decoded takes the same filling steps silently. The result holds heights,
 * normals, settings and object records; terrain cells, water tiles and water frames are left for
 * later stages.
 */
#include "viewer/world/LandscapeLoader.h"

#include "shared/ErrorLine.h"
#include "shared/FileName.h"
#include "shared/Numeric.h"
#include "shared/OneLineText.h"
#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/clsMaths.h"

namespace orvalis::viewer {

int32_t WaterPeriodFor(float waterRoughness) {
    const auto v = static_cast<float>(waterRoughness / 10.0);
    return RoundToInt32(clsMaths::BLEND(1000.0f, 100.0f, v));
}

namespace {

// Takes over the packed cells and fills heights and normals in the same order, so one index
// addresses the same grid point in all three arrays.
void DecodeHeightMap(WorldData& world, std::vector<PackedCell> cells, LoadingScreen& screen) {
    world.PackedHeightMap = std::move(cells);
    world.HeightMap.clear();
    world.NormalMap.clear();
    world.HeightMap.reserve(kCellCount);
    world.NormalMap.reserve(kCellCount);
    // Decoded in memory order; each cell is independent, so the column-by-column progress that
    // follows reports the same steps.
    for (const PackedCell& cell : world.PackedHeightMap) {
        world.HeightMap.push_back(cell.height);
        // Normal components are packed as multiples of 1/10000: 5000 becomes 0.5.
        world.NormalMap.push_back({cell.normalX / 10000.0f, cell.normalY / 10000.0f, cell.normalZ / 10000.0f});
    }
    // Moves the bar from 25 at x = 0 to 65 at x = 499, where the caller's next step continues.
    for (int x = 0; x < kGridSize; ++x) screen.UpdateProgressBar(static_cast<float>(x / 499.0 * 40.0 + 25.0));
}

void ApplySettings(const WorldSettings& settings, LoadedWorld& world) {
    world.Settings = settings;
    // Dividing by 5.0 keeps the fraction: a level of 12 gives 2.4 world units.
    world.WaterLevel = static_cast<float>(settings.WaterLevel / 5.0);
    world.WaterPeriod = WaterPeriodFor(settings.WaterRoughness);
}

void ApplyObjects(const std::vector<ObjectEntry>& objects, LoadedWorld& world) {
    world.WorldObjectCount = static_cast<int32_t>(objects.size());
    // Records are numbered from 1, so there is one slot more than there are objects: three objects
    // fill slots 1..3 of four.
    world.WorldObjects.assign(objects.size() + 1, WorldObjectRecord{});
    for (size_t i = 0; i < objects.size(); ++i) {
        const ObjectEntry& source = objects[i];
        WorldObjectRecord& record = world.WorldObjects[i + 1];
        record.meshFile = FixedWidthMeshFileName(source.meshFile);
        record.x = source.x;
        // The package's third coordinate is a height in tenths, and its y is the ground coordinate
        // that the world calls z. A height of 25 becomes y = 2.5.
        record.y = static_cast<float>(source.height / 10.0);
        record.z = source.y;
        record.scale = source.scale;
    }
}

// The description carries names from the package; whatever raised it, it stays one log line.
void LogLoadError(clsDebug& debug, const Error& error) {
    // Bounds how much of a description can reach the log; the error number is passed on unchanged.
    constexpr size_t kLongestDescription = 4096;
    debug.WriteToLog(ErrorLine("Error occured in CGraphics::LoadHeightMapDataEx() ",
                               Error{error.number, OneLineText(error.description, kLongestDescription)}));
}

// Exceptions become an Error here, so a thrown failure and a returned one take the same path
// through ApplyPackage.
Result<LandscapePackage> ReadPackage(const std::filesystem::path& packagePath) {
    try {
        return ReadPackageFile(packagePath);
    } catch (...) {
        return ErrorFromException(std::current_exception());
    }
}

// Stops at the first member that fails, so with several bad members the error reported is the
// height map's, then the settings', then the object list's.
Result<LandscapePackage> DecodeMembers(const LandscapeMemberBytes& members) {
    auto cells = DecodeHeightMapMember(members.heightMap);
    if (!cells) return cells.error();
    auto settings = DecodeSettingsMember(members.settings);
    if (!settings) return settings.error();
    auto objects = DecodeObjectListMember(members.objectList);
    if (!objects) return objects.error();
    return LandscapePackage{std::move(*cells), std::move(*settings), std::move(*objects)};
}

// Both loads end here once the whole package has been read and checked.
Result<LoadedWorld> ApplyPackage(Result<LandscapePackage> package, LoadingScreen& screen, clsDebug& debug) {
    // The failure is logged here, once for both loads, and returned before a world exists, so
    // callers get no half-filled one.
    if (!package) {
        LogLoadError(debug, package.error());
        return package.error();
    }
    LoadedWorld world;
    screen.UpdateProgressBar(15.0f);
    screen.AppendLineToLog("...Reading");
    screen.UpdateProgressBar(25.0f);
    screen.AppendLineToLog("...Decoding");
    // Only the cells are moved out; the package's settings and objects are still needed below.
    DecodeHeightMap(world, std::move(package->cells), screen);
    screen.UpdateProgressBar(65.0f);
    screen.AppendLineToLog("...Processing General Config file");
    ApplySettings(package->settings, world);
    screen.UpdateProgressBar(80.0f);
    screen.AppendLineToLog("...Processing World Object List");
    ApplyObjects(package->objects, world);
    screen.UpdateProgressBar(100.0f);
    screen.AppendLineToLog("...Landscape file loaded successfully.");
    return world;
}

// Runs before the package is read, so the loading screen names the file even when the load then
// fails.
void LogOpening(LoadingScreen& screen, const std::string& name) {
    screen.AppendLineToLog("Loading Height Map: " + OneLineText(name));
    screen.AppendLineToLog("...Decompressing Data");
}

} // namespace

// Has no error result, because the package is already decoded; an exception such as a failed
// allocation goes to the caller.
LoadedWorld ApplyLandscapePackage(LandscapePackage package) {
    SilentLoadingScreen silent;
    LoadedWorld world;
    DecodeHeightMap(world, std::move(package.cells), silent);
    ApplySettings(package.settings, world);
    ApplyObjects(package.objects, world);
    return world;
}

Result<LoadedWorld> LoadHeightMapDataEx(const std::filesystem::path& packagePath, LoadingScreen& screen,
                                        clsDebug& debug) {
    LogOpening(screen, GetFileName(packagePath.string()));
    return ApplyPackage(ReadPackage(packagePath), screen, debug);
}

Result<LoadedWorld> LoadHeightMapDataEx(const LandscapeMemberBytes& members, std::string_view packageFileName,
                                        LoadingScreen& screen, clsDebug& debug) {
    LogOpening(screen, std::string(packageFileName));
    // The lambda is called on the spot, so the try block can yield either the decoded package or
    // an Error as one value.
    Result<LandscapePackage> package = [&]() -> Result<LandscapePackage> {
        try {
            return DecodeMembers(members);
        } catch (...) {
            return ErrorFromException(std::current_exception());
        }
    }();
    return ApplyPackage(std::move(package), screen, debug);
}

} // namespace orvalis::viewer

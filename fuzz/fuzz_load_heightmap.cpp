// The viewer's LoadHeightMapDataEx on a package file: True with a consistent world, or False with
// exactly one line in the log file and the state untouched.
#include "fuzz/FuzzSupport.h"
#include "viewer/world/LandscapeLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvalis;
    using namespace orvalis::viewer;
    FuzzedDataProvider input(data, size);
    const auto& folder = fuzz::ScratchFolder();
    const auto package = folder / "f.lnd";
    const auto log = folder / "Log.txt";
    std::filesystem::remove(log);
    // Half the inputs are raw archives, the rest sound archives with fuzzed members.
    if (input.ConsumeBool())
        fuzz::WriteFile(package, input.ConsumeRemainingBytesAsString());
    else
        fuzz::WriteFile(package, fuzz::BuildZip(fuzz::PackageMembersFrom(input, "f.lnd")));

    clsDebug debug(folder);
    SilentLoadingScreen screen;
    const Result<LoadedWorld> loaded = LoadHeightMapDataEx(package, screen, debug);
    if (!loaded) {
        const std::string text = fuzz::ReadFile(log);
        fuzz::Require(text.size() >= 2 && text.ends_with("\r\n"), "the failure is logged");
        const std::string_view line(text.data(), text.size() - 2);
        fuzz::RequireOneLine(line, "the failure is one log line");
        fuzz::Require(line.starts_with("Error occured in CGraphics::LoadHeightMapDataEx() "), "the failure's text");
        return 0;
    }
    fuzz::Require(!std::filesystem::exists(log), "a good load logs no error");
    const LoadedWorld& world = *loaded;
    fuzz::Require(world.HeightMap.size() == static_cast<size_t>(kCellCount) &&
                      world.NormalMap.size() == static_cast<size_t>(kCellCount),
                  "every cell decoded");
    fuzz::Require(world.WorldObjectCount >= 0 &&
                      world.WorldObjects.size() == static_cast<size_t>(world.WorldObjectCount) + 1,
                  "slots 0..N");
    for (const auto& record : world.WorldObjects)
        fuzz::Require(record.meshFile.size() == kFixedMeshFileNameLength, "mesh names fitted to 128 characters");
    return 0;
}

/*
 * Turns a world's settings and its package file name into readable lines about what is absent on
 * disk. The search goes down from the program folder, ignoring case: first tex, then the folder
 * named after the package, then the tiles inside it. A folder that isn't found doesn't end the
 * report; whatever would lie below it counts as absent. Nothing is kept between calls, so the
 * answer describes the disk at the time of the call.
 */
#include "editor/document/ViewerNeeds.h"

#include <cstdio>
#include <system_error>

#include "shared/FileLookup.h"

namespace orvalis::editor {

namespace {
const char* const kSkySides[4] = {"0-90°", "90-180°", "180-270°", "270-360°"};

// Passing an error_code keeps this from throwing: a path whose status can't be read counts as no
// regular file.
bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Both numbers are padded to two digits, so column 3, row 12 gives texturemap03-12.bmp.
std::string TileName(int column, int row) {
    char name[32];
    std::snprintf(name, sizeof name, "texturemap%02d-%02d.bmp", column, row);
    return name;
}

// The 16 by 16 loops must multiply to kViewerTileCount, or a complete folder would be reported
// wrongly. A folder that bears a tile's name isn't counted.
int TilesPresent(const std::filesystem::path& folder) {
    int present = 0;
    for (int column = 0; column < 16; ++column)
        for (int row = 0; row < 16; ++row)
            if (const auto tile = FindIgnoringCase(folder, TileName(column, row)); tile && IsRegularFile(*tile))
                ++present;
    return present;
}
} // namespace

std::vector<std::string> MissingForViewer(const std::filesystem::path& programFolder, const WorldSettings& settings,
                                          const std::string& packageFileName) {
    std::vector<std::string> missing;
    const std::optional<std::filesystem::path> textures = FindIgnoringCase(programFolder, "tex");
    // The last four characters are dropped whatever they are: "hills.lnd" gives "hills". Four
    // characters or fewer give an empty name, which skips the folder lookup and leaves the count
    // at 0.
    const std::string name =
        packageFileName.size() > 4 ? packageFileName.substr(0, packageFileName.size() - 4) : std::string();
    std::optional<std::filesystem::path> tiles;
    if (textures && !name.empty()) tiles = FindIgnoringCase(*textures, name);
    const int present = tiles ? TilesPresent(*tiles) : 0;
    if (present < kViewerTileCount)
        missing.push_back("texture tiles in tex/" + name + "/: " + std::to_string(present) + " of " +
                          std::to_string(kViewerTileCount) + " (Render Texture Map with the folder name \"" + name +
                          "\")");
    for (int side = 0; side < 4; ++side) {
        const std::string& sky = settings.SkyTextureNames[side];
        if (sky.empty()) {
            missing.push_back(std::string("a sky texture name for ") + kSkySides[side] + " (World Settings)");
            continue;
        }
        // Without a tex folder there is nothing to search, so each sky texture that has a name is
        // reported.
        const auto file = textures ? FindIgnoringCase(*textures, sky) : std::nullopt;
        if (!file || !IsRegularFile(*file))
            missing.push_back(std::string("the sky texture tex/") + sky + " for " + kSkySides[side]);
    }
    return missing;
}

} // namespace orvalis::editor

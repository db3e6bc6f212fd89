#pragma once
// The viewer's command line: `--snapshot` renders the world without the setup window into a PNG.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/Result.h"

namespace orvalis::viewer {

struct SnapshotCamera {
    float x = 0, z = 0, heading = 0;
    std::optional<float> height; // of the point the camera looks at, as Space and Ctrl change it
};

struct SnapshotOptions {
    bool help = false;
    std::filesystem::path output;                    // the PNG to write
    std::optional<std::filesystem::path> landscape;  // instead of the Configuration's landscape line
    std::optional<std::pair<int32_t, int32_t>> size; // client width and height
    std::optional<SnapshotCamera> camera;
    int32_t frames = 30;
    std::vector<std::pair<std::string, std::string>> settings; // --set KEY=VALUE, in order
};

inline constexpr int32_t kMaxSnapshotFrames = 100000;
inline constexpr int32_t kMinSnapshotSide = 16;
inline constexpr int32_t kMaxSnapshotSide = 8192;

// Reads argv[1..]; an error names the argument it could not use.
Result<SnapshotOptions> ParseSnapshotArguments(int argc, char** argv);

// The text `Orvalis --help` prints.
std::string ViewerUsage();

} // namespace orvalis::viewer

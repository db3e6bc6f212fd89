/*
 * Copies mesh and texture files between program folders, and works out evenly spaced object
 * positions; the two functions are independent.
 */
#include "viewer/render/testworld/BundledMeshes.h"

#include <algorithm>
#include <cmath>

namespace orvalis::viewer::testworld {

bool CopyBundledMeshes(const std::filesystem::path& distFolder, const std::filesystem::path& programFolder) {
    std::error_code error;
    for (const char* folder : {"obj", "tex"}) {
        std::filesystem::create_directories(programFolder / folder, error);
        // A source folder that cannot be opened sets error and gives an empty range, so the check
        // after the loop returns false.
        for (const auto& entry : std::filesystem::directory_iterator(distFolder / folder, error)) {
            if (!entry.is_regular_file()) continue;
            const auto target = programFolder / folder / entry.path().filename();
            // A file already there is kept; without this check copy_file would report it as an
            // error and end the copy.
            if (std::filesystem::exists(target)) continue;
            if (!std::filesystem::copy_file(entry.path(), target, error)) return false;
        }
        if (error) return false;
    }
    return true;
}

std::vector<ObjectEntry> SpreadObjects(int count, const std::vector<std::string>& meshes, float x0, float z0, float x1,
                                       float z1, const std::function<float(int x, int y)>& height) {
    std::vector<ObjectEntry> objects;
    // The smallest square grid that holds count: 5 objects give side 3. Object 4 is then in column
    // 1, row 1, and over 0..300 lands at 300 * 1.5 / 3 = 150.
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    const float scales[3] = {1.0f, 1.4f, 0.6f};
    for (int i = 0; i < count; ++i) {
        const float x = x0 + (x1 - x0) * (static_cast<float>(i % side) + 0.5f) / static_cast<float>(side);
        const float z = z0 + (z1 - z0) * (static_cast<float>(i / side) + 0.5f) / static_cast<float>(side);
        const int gx = std::clamp(static_cast<int>(x), 0, 499), gz = std::clamp(static_cast<int>(z), 0, 499);
        objects.push_back(
            ObjectEntry{x, height(gx, gz), z, scales[i % 3], meshes[static_cast<size_t>(i) % meshes.size()]});
    }
    return objects;
}

} // namespace orvalis::viewer::testworld

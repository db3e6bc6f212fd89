/*
 * Computes the two sine-wave surfaces the water swings between and stores their heights and
 * normals in world.WaterFrames. GenerateWaterData wraps RunPasses, which sizes the grid, fills
 * both heights of each record and then makes one normal pass per surface through ShapeHeights and
 * NeighbourhoodNormal. The heights must be complete first, because a normal reads neighbours on
 * both sides of its point. An exception from a pass becomes a log line and a false result.
 */
#include "viewer/world/WaterData.h"

#include <algorithm>
#include <cmath>

#include "shared/ErrorLine.h"
#include "shared/Geometry.h"
#include "viewer/runtime/RuntimeError.h"

namespace orvalis::viewer {

namespace {

enum class Shape { Low, High };

// The shapes mirror each other about the water level, so neither is the lower one everywhere. With
// level 8 and roughness 1, point (1, 1) has sin(5)² ≈ 0.92, giving a lowHeight near 8.92 and a
// highHeight near 7.08. Roughness sets both amplitude and frequency; 0 leaves the surface flat.
void GenerateHeights(LoadedWorld& world, LoadingScreen& screen) {
    const double level = world.WaterLevel, r = world.Settings.WaterRoughness;
    for (int i = 0; i < kWaterGridSize; ++i) {
        for (int j = 0; j < kWaterGridSize; ++j) {
            const double wave = r * std::sin(5.0 * r * i) * std::sin(5.0 * r * j);
            WaterFrame& frame = world.WaterFrames[static_cast<size_t>(i + kWaterGridSize * j)];
            frame.lowHeight = static_cast<float>(level + wave);
            frame.highHeight = static_cast<float>(level - wave);
        }
        screen.UpdateProgressBar(static_cast<float>(i / 249.0 * 100.0));
    }
}

// Height of one shape with both indices clamped to the grid, so border points repeat themselves.
class ShapeHeights {
  public:
    // Keeps a reference, so the vector must not be resized while this object is in use.
    ShapeHeights(const std::vector<WaterFrame>& frames, Shape shape) : frames_(frames), shape_(shape) {}
    float operator()(int a, int b) const {
        const WaterFrame& f = frames_[static_cast<size_t>(Clamp(a) + kWaterGridSize * Clamp(b))];
        return shape_ == Shape::Low ? f.lowHeight : f.highHeight;
    }

  private:
    static int Clamp(int v) { return std::clamp(v, 0, kWaterGridSize - 1); }
    const std::vector<WaterFrame>& frames_;
    Shape shape_;
};

// Six triangles around the point at a spacing of 2; the sum is divided by 5 and its vertical flipped.
Vector3 NeighbourhoodNormal(const ShapeHeights& h, int i, int j) {
    // Each triangle has its own local origin with corners at 0 or 2. The diagonal neighbours (i -
    // 1, j - 1) and (i + 1, j + 1) belong to none of them.
    const Vector3 faces[] = {
        CalculateNormal({2, h(i, j - 1), 0}, {2, h(i, j), 2}, {0, h(i - 1, j), 2}),
        CalculateNormal({0, h(i, j - 1), 0}, {2, h(i + 1, j - 1), 0}, {0, h(i, j), 2}),
        CalculateNormal({2, h(i + 1, j - 1), 0}, {2, h(i + 1, j), 2}, {0, h(i, j), 2}),
        CalculateNormal({0, h(i - 1, j), 0}, {2, h(i, j), 0}, {0, h(i - 1, j + 1), 2}),
        CalculateNormal({2, h(i, j), 0}, {2, h(i, j + 1), 2}, {0, h(i - 1, j + 1), 2}),
        CalculateNormal({0, h(i, j), 0}, {2, h(i + 1, j), 0}, {0, h(i, j + 1), 2}),
    };
    Vector3 sum;
    for (const Vector3& face : faces) sum = sum + face;
    return Normalise(Vector3{sum.x / 5.0f, -(sum.y / 5.0f), sum.z / 5.0f});
}

// Normals can go straight into the records being read, since ShapeHeights looks only at heights.
void GenerateNormals(LoadedWorld& world, Shape shape, LoadingScreen& screen) {
    const ShapeHeights heights(world.WaterFrames, shape);
    for (int i = 0; i < kWaterGridSize; ++i) {
        for (int j = 0; j < kWaterGridSize; ++j) {
            WaterFrame& frame = world.WaterFrames[static_cast<size_t>(i + kWaterGridSize * j)];
            (shape == Shape::Low ? frame.lowNormal : frame.highNormal) = NeighbourhoodNormal(heights, i, j);
        }
        screen.UpdateProgressBar(static_cast<float>(i / 249.0 * 100.0));
    }
}

} // namespace

namespace {
void RunPasses(LoadedWorld& world, LoadingScreen& screen) {
    // The passes write by index, so the records must exist beforehand; a repeated run overwrites
    // them in place.
    world.WaterFrames.resize(static_cast<size_t>(kWaterGridSize) * kWaterGridSize);
    screen.AppendLineToLog("Generating Water Data...");
    screen.AppendLineToLog("...Generating Heights");
    GenerateHeights(world, screen);
    screen.AppendLineToLog("...Generating Low Height Normals");
    GenerateNormals(world, Shape::Low, screen);
    screen.AppendLineToLog("...Generating High Height Normals");
    GenerateNormals(world, Shape::High, screen);
    screen.AppendLineToLog("Preprocessing complete.");
}
} // namespace

bool GenerateWaterData(LoadedWorld& world, LoadingScreen& screen, clsDebug& debug) {
    try {
        RunPasses(world, screen);
        return true;
    } catch (...) {
        // Records written before the failure stay in WaterFrames, so after false its contents may
        // be incomplete.
        const Error error = ErrorFromException(std::current_exception());
        debug.WriteToLog(ErrorLine("Error occured in CMaths::GenerateWaterData - ", error, ", "));
        return false;
    }
}

} // namespace orvalis::viewer

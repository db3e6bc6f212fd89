#include "editor/view3d/OrbitCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/ext/scalar_constants.hpp>

#include "shared/Numeric.h"

namespace orvalis::editor {

namespace {
// Close enough that the fog, which starts half the draw depth from the eye, leaves the middle clear.
constexpr float kStartBack = 36.0f, kStartUp = 30.0f;
constexpr float kDegrees = 180.0f / glm::pi<float>();

EyeOffset FromPolar(float distance, float pitchDegrees) {
    const float pitch = pitchDegrees / kDegrees;
    return {distance * std::cos(pitch), distance * std::sin(pitch)};
}

// The drawn ground's height at (x, z), nothing off the grid. A cell is drawn as two triangles that
// share its diagonal from grid point (i, j) to (i + 1, j + 1).
std::optional<float> GroundUnder(const viewer::LoadedWorld& world, float x, float z) {
    if (world.TerrainHeights.size() != static_cast<size_t>(kCellCount)) return std::nullopt;
    if (!(x >= 0.0f && z >= 0.0f && x <= float(kGridSize - 1) && z <= float(kGridSize - 1))) return std::nullopt;
    const int i = std::min(static_cast<int>(x), kGridSize - 2), j = std::min(static_cast<int>(z), kGridSize - 2);
    auto at = [&](int gx, int gz) { return world.TerrainHeights[static_cast<size_t>(gx + kGridSize * gz)]; };
    const float u = x - float(i), w = z - float(j);
    const float h00 = at(i, j), h10 = at(i + 1, j), h01 = at(i, j + 1), h11 = at(i + 1, j + 1);
    if (w >= u) return h00 + w * (h01 - h00) + u * (h11 - h01);
    return h00 + u * (h10 - h00) + w * (h11 - h10);
}

// The highest the water's surface gets at (x, z) in its animation: the highest of the corners of
// the water tile there. Nothing off the grid.
std::optional<float> WaterTopUnder(const viewer::LoadedWorld& world, float x, float z) {
    if (world.WaterFrames.size() != static_cast<size_t>(viewer::kWaterGridSize) * viewer::kWaterGridSize)
        return std::nullopt;
    if (!(x >= 0.0f && z >= 0.0f && x <= float(kGridSize) && z <= float(kGridSize))) return std::nullopt;
    const int a = std::min(static_cast<int>(x / 2.0f), viewer::kWaterGridSize - 1);
    const int b = std::min(static_cast<int>(z / 2.0f), viewer::kWaterGridSize - 1);
    float top = -std::numeric_limits<float>::infinity();
    for (int ra = a; ra <= std::min(a + 1, viewer::kWaterGridSize - 1); ++ra)
        for (int rb = b; rb <= std::min(b + 1, viewer::kWaterGridSize - 1); ++rb) {
            const viewer::WaterFrame& frame = world.WaterFrames[static_cast<size_t>(ra + viewer::kWaterGridSize * rb)];
            top = std::max({top, frame.lowHeight, frame.highHeight});
        }
    return top;
}
} // namespace

glm::mat4 OrbitCamera::Place(viewer::CameraPose& camera, const viewer::LoadedWorld& world) const {
    viewer::ReplaceCamera(camera, maths_); // clamps the target, wraps the heading, eye at (4, 1)
    // The viewer's eye placement with this camera's offset instead of its fixed one.
    const Vector3 heading = maths_.UnitCircleOf(static_cast<int16_t>(RoundToInt32(camera.CamAng)));
    camera.CamPos.x = camera.CamTarget.x - offset_.back * heading.x;
    camera.CamPos.z = camera.CamTarget.z - offset_.back * heading.y;
    camera.CamPos.y = std::max(camera.CamTarget.y + offset_.up, 0.0f);
    const glm::mat4 view = viewer::UpdateCamera(camera, world);
    // The viewer's ground test reads the cell at the rounded position, which suits an eye 4 behind
    // the target; an orbiting eye may be anywhere, over a steep slope or open water.
    const float lowest = LowestEyeHeight(world, camera.CamPos.x, camera.CamPos.z);
    if (camera.CamPos.y >= lowest) return view;
    camera.CamPos.y = lowest;
    return viewer::MakeViewMatrix(camera.CamPos, camera.CamTarget);
}

float OrbitCamera::LowestEyeHeight(const viewer::LoadedWorld& world, float x, float z) {
    float lowest = -std::numeric_limits<float>::infinity();
    if (const auto ground = GroundUnder(world, x, z)) lowest = *ground + kEyeClearance;
    if (const auto water = WaterTopUnder(world, x, z)) lowest = std::max(lowest, *water + kEyeClearance);
    return lowest;
}

glm::mat4 OrbitCamera::StartAboveTheMiddle(viewer::CameraPose& camera, const viewer::LoadedWorld& world) {
    camera.CamTarget = {250.0f, 0.0f, 250.0f};
    camera.CamAng = 90.0f;
    offset_ = {kStartBack, kStartUp};
    // The first placement lifts the target onto the ground; the second puts the eye above that.
    Place(camera, world);
    return Place(camera, world);
}

glm::mat4 OrbitCamera::Orbit(viewer::CameraPose& camera, const viewer::LoadedWorld& world, float dx, float dy) {
    camera.CamAng -= dx * kDegreesPerPixel;
    const float distance = std::hypot(offset_.back, offset_.up);
    const float pitch = std::atan2(offset_.up, offset_.back) * kDegrees + dy * kDegreesPerPixel;
    offset_ = FromPolar(distance, std::clamp(pitch, kMinPitch, kMaxPitch));
    return Place(camera, world);
}

glm::mat4 OrbitCamera::Pan(viewer::CameraPose& camera, const viewer::LoadedWorld& world, float dx, float dy) {
    const float step = std::hypot(offset_.back, offset_.up) * kPanPerPixel;
    const float heading = camera.CamAng / kDegrees;
    // Forward along the heading is (cos, sin) in x and z; the view's right is (sin, −cos).
    const float forward = dy * step, right = -dx * step;
    camera.CamTarget.x += forward * std::cos(heading) + right * std::sin(heading);
    camera.CamTarget.z += forward * std::sin(heading) - right * std::cos(heading);
    return Place(camera, world);
}

namespace {
// The landscape's middle and the radius of the ball around all of it, terrain and water.
constexpr float kLandscapeMiddle = 250.0f;
constexpr float kLandscapeRadius = 360.0f; // over half the 500-unit diagonal and the highest ground
// Half the view's field of view, the viewer's 45°, with a margin.
constexpr float kHalfView = 21.0f;
} // namespace

glm::mat4 OrbitCamera::FrameWholeLandscape(viewer::CameraPose& camera, const viewer::LoadedWorld& world) {
    constexpr float kHomePitch = 55.0f;
    camera.CamTarget = {kLandscapeMiddle, 0.0f, kLandscapeMiddle};
    offset_ = FromPolar(kLandscapeRadius / std::sin(kHalfView / kDegrees), kHomePitch);
    Place(camera, world);
    return Place(camera, world);
}

glm::mat4 OrbitCamera::TopView(viewer::CameraPose& camera, const viewer::LoadedWorld& world) {
    // High enough that the square's corners (half the diagonal from the middle) are in the picture.
    constexpr float kHalfDiagonal = 250.0f * 1.4143f;
    camera.CamTarget = {kLandscapeMiddle, 0.0f, kLandscapeMiddle};
    offset_ = FromPolar(kHalfDiagonal / std::tan(kHalfView / kDegrees) + 26.0f, kMaxPitch);
    Place(camera, world);
    return Place(camera, world);
}

glm::mat4 OrbitCamera::Zoom(viewer::CameraPose& camera, const viewer::LoadedWorld& world, int angleDelta) {
    const float steps = static_cast<float>(angleDelta) / 120.0f;
    const float distance = std::hypot(offset_.back, offset_.up);
    const float scaled = std::clamp(distance * std::pow(kZoomPerWheelStep, steps), kMinDistance, kMaxDistance);
    offset_.back *= scaled / distance;
    offset_.up *= scaled / distance;
    return Place(camera, world);
}

viewer::KeyTargets OrbitCamera::KeyDown(viewer::ViewerKey key, const viewer::LoadedWorld& world,
                                        viewer::KeyTargets targets) {
    viewer::KeyTargets left = viewer::KeyDown(key, maths_, world, std::move(targets));
    left.view = Place(left.camera, world);
    return left;
}

} // namespace orvalis::editor

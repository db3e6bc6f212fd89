#include "editor/view3d/OrbitCamera.h"

#include <algorithm>
#include <cmath>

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
} // namespace

glm::mat4 OrbitCamera::Place(viewer::ViewerState& state, const viewer::WorldData& world) const {
    viewer::ReplaceCamera(state, maths_); // clamps the target, wraps the heading, eye at (4, 1)
    // The viewer's eye placement with this camera's offset instead of its fixed one.
    const Vector3 heading = maths_.UnitCircleOf(static_cast<int16_t>(RoundToInt32(state.CamAng)));
    state.CamPos.x = state.CamTarget.x - offset_.back * heading.x;
    state.CamPos.z = state.CamTarget.z - offset_.back * heading.y;
    state.CamPos.y = std::max(state.CamTarget.y + offset_.up, 0.0f);
    return viewer::UpdateCamera(state, world);
}

glm::mat4 OrbitCamera::StartAboveTheMiddle(viewer::ViewerState& state, const viewer::WorldData& world) {
    state.CamTarget = {250.0f, 0.0f, 250.0f};
    state.CamAng = 90.0f;
    offset_ = {kStartBack, kStartUp};
    // The first placement lifts the target onto the ground; the second puts the eye above that.
    Place(state, world);
    return Place(state, world);
}

glm::mat4 OrbitCamera::Orbit(viewer::ViewerState& state, const viewer::WorldData& world, float dx, float dy) {
    state.CamAng -= dx * kDegreesPerPixel;
    const float distance = std::hypot(offset_.back, offset_.up);
    const float pitch = std::atan2(offset_.up, offset_.back) * kDegrees + dy * kDegreesPerPixel;
    offset_ = FromPolar(distance, std::clamp(pitch, kMinPitch, kMaxPitch));
    return Place(state, world);
}

glm::mat4 OrbitCamera::Zoom(viewer::ViewerState& state, const viewer::WorldData& world, int angleDelta) {
    const float steps = static_cast<float>(angleDelta) / 120.0f;
    const float distance = std::hypot(offset_.back, offset_.up);
    const float scaled = std::clamp(distance * std::pow(kZoomPerWheelStep, steps), kMinDistance, kMaxDistance);
    offset_.back *= scaled / distance;
    offset_.up *= scaled / distance;
    return Place(state, world);
}

glm::mat4 OrbitCamera::KeyDown(viewer::ViewerKey key, viewer::ViewerState& state, const viewer::WorldData& world,
                               viewer::KeyTargets targets) {
    viewer::KeyDown(key, state, maths_, world, targets);
    return Place(state, world);
}

} // namespace orvalis::editor

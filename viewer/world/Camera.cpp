#include "viewer/world/Camera.h"

#include <algorithm>
#include <optional>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/scalar_constants.hpp>

#include "shared/Numeric.h"

namespace orvalis::viewer {

ViewerKey ViewerKeyFromVirtualKey(int code) {
    switch (code) {
    case 27:
        return ViewerKey::Escape;
    case 38:
        return ViewerKey::Up;
    case 40:
        return ViewerKey::Down;
    case 37:
        return ViewerKey::Left;
    case 39:
        return ViewerKey::Right;
    case 32:
        return ViewerKey::Space;
    case 17:
        return ViewerKey::Ctrl;
    case 83:
        return ViewerKey::S;
    case 77:
        return ViewerKey::M;
    case 87:
        return ViewerKey::W;
    default:
        return ViewerKey::Other;
    }
}

namespace {

void WrapHeading(float& angle) {
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < 0.0f) angle += 360.0f;
}

void ClampTarget(Vector3& target, float low, float high) {
    target.x = std::clamp(target.x, low, high);
    target.z = std::clamp(target.z, low, high);
}

Vector3 Heading(const ViewerState& state, const clsMaths& maths) {
    return maths.UnitCircleOf(static_cast<int16_t>(RoundToInt32(state.CamAng)));
}

void PlaceEyeBehindTarget(ViewerState& state, Vector3 heading) {
    state.CamPos.x = state.CamTarget.x - 4.0f * heading.x;
    state.CamPos.z = state.CamTarget.z - 4.0f * heading.y;
    state.CamPos.y = std::max(state.CamTarget.y + 1.0f, 0.0f);
}

// Ground height under (x, z) from the terrain cell at the rounded position; none before the
// terrain exists (key handlers also run while the world is loading).
std::optional<double> GroundHeight(const WorldData& world, float x, float z) {
    if (world.TerrainCells.size() != static_cast<size_t>(kTerrainCellsPerSide) * kTerrainCellsPerSide)
        return std::nullopt;
    // The key handlers keep the eye inside the grid; the clamp keeps a direct call inside it too.
    const int i = std::clamp(RoundToInt32(x), 0, kTerrainCellsPerSide - 1);
    const int j = std::clamp(RoundToInt32(z), 0, kTerrainCellsPerSide - 1);
    const auto& v = world.Cell(i, j).vertices; // strip order: (i, j+1), (i+1, j+1), (i, j), (i+1, j)
    const TerrainVertex& c00 = v[2];
    const TerrainVertex& c10 = v[3];
    const TerrainVertex& c01 = v[0];
    const TerrainVertex& c11 = v[1];
    const float u = (x - c01.x) / (c10.x - c01.x);
    const float w = (z - c00.z) / (c01.z - c00.z);
    return clsMaths::FindHeightInQuad(c00.y, c10.y, c01.y, c11.y, u, w);
}

bool Turn(ViewerState& state, float degrees) {
    state.CamAng += degrees;
    WrapHeading(state.CamAng);
    return true;
}

bool Walk(ViewerState& state, const clsMaths& maths, float distance) {
    ClampTarget(state.CamTarget, 10.0f, 490.0f);
    const Vector3 heading = Heading(state, maths);
    state.CamTarget.x += distance * heading.x;
    state.CamTarget.z += distance * heading.y;
    return true;
}

// Applies the key's action; true when the camera has to be re-placed.
bool ApplyKeyDown(ViewerKey key, ViewerState& state, const clsMaths& maths, float waterLevel, KeyTargets& targets) {
    switch (key) {
    case ViewerKey::Escape:
        state.bRunning = false;
        return false;
    case ViewerKey::Up:
        return Walk(state, maths, 1.5f);
    case ViewerKey::Down:
        return Walk(state, maths, -1.5f);
    case ViewerKey::Left:
        return Turn(state, 2.0f);
    case ViewerKey::Right:
        return Turn(state, -2.0f);
    case ViewerKey::Space:
        state.CamTarget.y = std::min(state.CamTarget.y + 0.5f, 255.0f);
        return true;
    case ViewerKey::Ctrl:
        state.CamTarget.y = std::max(state.CamTarget.y - 0.5f, waterLevel);
        return true;
    case ViewerKey::S:
        state.bShowStats = true;
        return false;
    case ViewerKey::M:
        state.bShowMap = true;
        return false;
    case ViewerKey::W:
        targets.SavedClearing = targets.switches.DisableHardwareClearing;
        targets.switches = {false, true};
        return false;
    case ViewerKey::Other:
        return false;
    }
    return false;
}

} // namespace

void ReplaceCamera(ViewerState& state, const clsMaths& maths) {
    ClampTarget(state.CamTarget, 10.0f, 490.0f);
    WrapHeading(state.CamAng);
    PlaceEyeBehindTarget(state, Heading(state, maths));
}

KeyTargets KeyDown(ViewerKey key, ViewerState& state, const clsMaths& maths, const LoadedWorld& world,
                   KeyTargets targets) {
    if (!ApplyKeyDown(key, state, maths, world.WaterLevel, targets)) return targets;
    ReplaceCamera(state, maths);
    targets.view = UpdateCamera(state, world);
    return targets;
}

KeyTargets KeyUp(ViewerKey key, KeyTargets targets, ViewerState& state) {
    if (key == ViewerKey::S) state.bShowStats = false;
    if (key == ViewerKey::W) targets.switches = {targets.SavedClearing, false};
    if (key == ViewerKey::M) state.bShowMap = false;
    return targets;
}

glm::mat4 UpdateCamera(ViewerState& state, const WorldData& world) {
    ClampTarget(state.CamTarget, 0.0f, 490.0f);
    WrapHeading(state.CamAng);
    if (const auto eyeGround = GroundHeight(world, state.CamPos.x, state.CamPos.z)) {
        if (state.CamPos.y < *eyeGround + 1.0) state.CamPos.y = static_cast<float>(*eyeGround + 1.0);
    }
    if (const auto targetGround = GroundHeight(world, state.CamTarget.x, state.CamTarget.z)) {
        if (state.CamTarget.y < *targetGround + 1.0) state.CamTarget.y = static_cast<float>(*targetGround + 1.0);
        if (state.CamTarget.y > *targetGround + 7.0) state.CamTarget.y = static_cast<float>(*targetGround + 7.0);
    }
    return MakeViewMatrix(state.CamPos, state.CamTarget);
}

void TurnCameraTo(ViewerState& state, const clsMaths& maths, float heading) {
    state.CamAng = heading;
    ReplaceCamera(state, maths);
}

void PlaceCameraTarget(ViewerState& state, const clsMaths& maths, float x, float z, float heading,
                       std::optional<float> height) {
    state.CamTarget.x = x;
    state.CamTarget.z = z;
    state.CamAng = heading;
    if (height) state.CamTarget.y = *height;
    ReplaceCamera(state, maths);
}

void PlaceStartCamera(ViewerState& state, const clsMaths& maths) {
    state.CamTarget = {50.0f, 0.0f, 50.0f};
    state.CamAng = 90.0f;
    const Vector3 heading = Heading(state, maths);
    state.CamPos.x = state.CamTarget.x - 4.0f * heading.x;
    state.CamPos.z = state.CamTarget.z - 4.0f * heading.y;
    state.CamTarget.y = 5.0f;
}

void StepCameraForward(ViewerState& state, const clsMaths& maths) {
    const Vector3 heading = Heading(state, maths);
    state.CamTarget.x += 1.5f * heading.x;
    state.CamTarget.z += 1.5f * heading.y;
    PlaceEyeBehindTarget(state, heading);
}

glm::mat4 MakeProjectionMatrix(float drawDepth) {
    return glm::perspectiveLH_ZO(glm::pi<float>() / 4.0f, 1.0f, 0.1f, drawDepth);
}

glm::mat4 MakeViewMatrix(Vector3 eye, Vector3 target) {
    return glm::lookAtLH(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(target.x, target.y, target.z),
                         glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace orvalis::viewer

/*
 * Moves the viewer's camera and turns its pose into the view and projection matrices. The pose is
 * a target point, a heading in degrees and an eye derived from both, so a change goes to the
 * target or heading first and the eye is placed again afterwards. A key press runs through
 * ApplyKeyDown, then ReplaceCamera, then UpdateCamera, which fits both heights to the terrain and
 * builds the view matrix. The functions keep no state of their own: they edit the pose they are
 * given or return a changed copy.
 */
#include "viewer/world/Camera.h"

#include <algorithm>
#include <optional>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/scalar_constants.hpp>

#include "shared/Numeric.h"

namespace orvalis::viewer {

// The letter keys are matched by their upper-case character codes, for example 83 for S. A code
// not listed becomes Other, which changes nothing in KeyDown or KeyUp.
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

// Corrects by one turn at most, so the angle must be less than a full turn out of range: 361
// becomes 1 and -2 becomes 358. Exactly 360 is left as it is.
void WrapHeading(float& angle) {
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < 0.0f) angle += 360.0f;
}

// Limits the ground position only; the height has its own limits in the key actions and in
// UpdateCamera.
void ClampTarget(Vector3& target, float low, float high) {
    target.x = std::clamp(target.x, low, high);
    target.z = std::clamp(target.z, low, high);
}

// The direction is looked up for a whole degree, so a heading of 44.6 uses 45. The y of the result
// is the step along world z, not a height.
Vector3 Heading(const CameraPose& camera, const clsMaths& maths) {
    return maths.UnitCircleOf(static_cast<int16_t>(RoundToInt32(camera.CamAng)));
}

// With a heading of (1, 0) and a target at x 50, the eye goes to x 46. It sits one unit above the
// target and not below 0.
void PlaceEyeBehindTarget(CameraPose& camera, Vector3 heading) {
    camera.CamPos.x = camera.CamTarget.x - 4.0f * heading.x;
    camera.CamPos.z = camera.CamTarget.z - 4.0f * heading.y;
    camera.CamPos.y = std::max(camera.CamTarget.y + 1.0f, 0.0f);
}

// Ground height under (x, z) from the terrain cell at the rounded position; none before the
// terrain exists (key handlers also run while the world is loading).
std::optional<double> GroundHeight(const WorldData& world, float x, float z) {
    // Cell may only be asked once the full grid is there, so this test has to come first.
    if (world.TerrainCells.size() != static_cast<size_t>(kTerrainCellsPerSide) * kTerrainCellsPerSide)
        return std::nullopt;
    // The key handlers keep the eye inside the grid; the clamp keeps a direct call inside it too.
    const int i = std::clamp(RoundToInt32(x), 0, kTerrainCellsPerSide - 1);
    const int j = std::clamp(RoundToInt32(z), 0, kTerrainCellsPerSide - 1);
    const auto& v = world.Cell(i, j).vertices; // strip order: (i, j+1), (i+1, j+1), (i, j), (i+1, j)
    // Renames the strip order to column and row: c10 is one column on from c00, c01 one row on.
    // The fractions u and w below are measured from c00's column and row, and the four heights
    // must be passed in this same order.
    const TerrainVertex& c00 = v[2];
    const TerrainVertex& c10 = v[3];
    const TerrainVertex& c01 = v[0];
    const TerrainVertex& c11 = v[1];
    const float u = (x - c01.x) / (c10.x - c01.x);
    const float w = (z - c00.z) / (c01.z - c00.z);
    return clsMaths::FindHeightInQuad(c00.y, c10.y, c01.y, c11.y, u, w);
}

bool Turn(CameraPose& camera, float degrees) {
    camera.CamAng += degrees;
    WrapHeading(camera.CamAng);
    return true;
}

// Clamps before stepping, so the step itself can pass the edge: 490 may become 491.5.
// ReplaceCamera, which KeyDown calls next, brings it back to 490.
bool Walk(CameraPose& camera, const clsMaths& maths, float distance) {
    ClampTarget(camera.CamTarget, 10.0f, 490.0f);
    const Vector3 heading = Heading(camera, maths);
    camera.CamTarget.x += distance * heading.x;
    camera.CamTarget.z += distance * heading.y;
    return true;
}

// Applies the key's action; true when the camera has to be re-placed.
bool ApplyKeyDown(ViewerKey key, const clsMaths& maths, float waterLevel, KeyTargets& targets) {
    switch (key) {
    case ViewerKey::Escape:
        targets.endFrameLoop = true;
        return false;
    case ViewerKey::Up:
        return Walk(targets.camera, maths, 1.5f);
    case ViewerKey::Down:
        return Walk(targets.camera, maths, -1.5f);
    case ViewerKey::Left:
        return Turn(targets.camera, 2.0f);
    case ViewerKey::Right:
        return Turn(targets.camera, -2.0f);
    case ViewerKey::Space:
        // These are the outer limits of the height; UpdateCamera then narrows it to between 1 and
        // 7 units above the ground when terrain is loaded.
        targets.camera.CamTarget.y = std::min(targets.camera.CamTarget.y + 0.5f, 255.0f);
        return true;
    case ViewerKey::Ctrl:
        targets.camera.CamTarget.y = std::max(targets.camera.CamTarget.y - 0.5f, waterLevel);
        return true;
    case ViewerKey::S:
        targets.overlays.bShowStats = true;
        return false;
    case ViewerKey::M:
        targets.overlays.bShowMap = true;
        return false;
    case ViewerKey::W:
        // Saved before the next line overwrites the switches, because KeyUp restores the value
        // from here when W is released.
        targets.SavedClearing = targets.switches.DisableHardwareClearing;
        targets.switches = {false, true};
        return false;
    case ViewerKey::Other:
        return false;
    }
    return false;
}

} // namespace

// The clamp and the wrap come first because the eye is computed from their results. Terrain is not
// considered here, so UpdateCamera has to follow before the pose is drawn.
void ReplaceCamera(CameraPose& camera, const clsMaths& maths) {
    ClampTarget(camera.CamTarget, 10.0f, 490.0f);
    WrapHeading(camera.CamAng);
    PlaceEyeBehindTarget(camera, Heading(camera, maths));
}

// Works on its own copy of the targets and returns it. For keys that do not move the camera, the
// view matrix comes back unchanged.
KeyTargets KeyDown(ViewerKey key, const clsMaths& maths, const LoadedWorld& world, KeyTargets targets) {
    if (!ApplyKeyDown(key, maths, world.WaterLevel, targets)) return targets;
    ReplaceCamera(targets.camera, maths);
    targets.view = UpdateCamera(targets.camera, world);
    return targets;
}

// Ends what S, W and M switch on while held; any other key returns the targets as they came.
KeyTargets KeyUp(ViewerKey key, KeyTargets targets) {
    if (key == ViewerKey::S) targets.overlays.bShowStats = false;
    if (key == ViewerKey::W) targets.switches = {targets.SavedClearing, false};
    if (key == ViewerKey::M) targets.overlays.bShowMap = false;
    return targets;
}

// Changes the pose as well as returning its matrix. Over ground at height 20, a target at 30 is
// lowered to 27 and one at 20.5 is raised to 21, while the eye has only the lower limit of 21.
// Without terrain both heights stay as they are.
glm::mat4 UpdateCamera(CameraPose& camera, const WorldData& world) {
    ClampTarget(camera.CamTarget, 0.0f, 490.0f);
    WrapHeading(camera.CamAng);
    if (const auto eyeGround = GroundHeight(world, camera.CamPos.x, camera.CamPos.z)) {
        if (camera.CamPos.y < *eyeGround + 1.0) camera.CamPos.y = static_cast<float>(*eyeGround + 1.0);
    }
    if (const auto targetGround = GroundHeight(world, camera.CamTarget.x, camera.CamTarget.z)) {
        if (camera.CamTarget.y < *targetGround + 1.0) camera.CamTarget.y = static_cast<float>(*targetGround + 1.0);
        if (camera.CamTarget.y > *targetGround + 7.0) camera.CamTarget.y = static_cast<float>(*targetGround + 7.0);
    }
    return MakeViewMatrix(camera.CamPos, camera.CamTarget);
}

void TurnCameraTo(CameraPose& camera, const clsMaths& maths, float heading) {
    camera.CamAng = heading;
    ReplaceCamera(camera, maths);
}

// Without a height the target keeps its present one. Positions are still clamped by ReplaceCamera,
// so an x of 499 ends up at 490.
void PlaceCameraTarget(CameraPose& camera, const clsMaths& maths, float x, float z, float heading,
                       std::optional<float> height) {
    camera.CamTarget.x = x;
    camera.CamTarget.z = z;
    camera.CamAng = heading;
    if (height) camera.CamTarget.y = *height;
    ReplaceCamera(camera, maths);
}

// Sets the eye's x and z but leaves its height alone, unlike PlaceEyeBehindTarget.
void PlaceStartCamera(CameraPose& camera, const clsMaths& maths) {
    camera.CamTarget = {50.0f, 0.0f, 50.0f};
    camera.CamAng = 90.0f;
    const Vector3 heading = Heading(camera, maths);
    camera.CamPos.x = camera.CamTarget.x - 4.0f * heading.x;
    camera.CamPos.z = camera.CamTarget.z - 4.0f * heading.y;
    camera.CamTarget.y = 5.0f;
}

// Uses one heading for both the step and the eye, so the two move together. The target is not
// clamped here; UpdateCamera does that.
void StepCameraForward(CameraPose& camera, const clsMaths& maths) {
    const Vector3 heading = Heading(camera, maths);
    camera.CamTarget.x += 1.5f * heading.x;
    camera.CamTarget.z += 1.5f * heading.y;
    PlaceEyeBehindTarget(camera, heading);
}

// Left-handed, with depth running from 0 to 1, a 45 degree field of view and a fixed aspect of 1.
// drawDepth is the far plane and must lie beyond the near plane at 0.1.
glm::mat4 MakeProjectionMatrix(float drawDepth) {
    return glm::perspectiveLH_ZO(glm::pi<float>() / 4.0f, 1.0f, 0.1f, drawDepth);
}

// World y is up, so the eye must not be straight above or below the target, where no sideways axis
// can be formed; the 4 units between them on the ground keep them apart.
glm::mat4 MakeViewMatrix(Vector3 eye, Vector3 target) {
    return glm::lookAtLH(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(target.x, target.y, target.z),
                         glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace orvalis::viewer

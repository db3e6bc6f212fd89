#pragma once
// The follow camera: the user moves a target point with the keys, the eye trails 4 units behind it,
// both are kept above the ground, and the view is a left-handed look-at (Direct3D conventions).
// Keys are abstract, so any toolkit maps its own key codes onto them.
#include <optional>

#include <glm/mat4x4.hpp>

#include "viewer/runtime/clsMaths.h"
#include "viewer/world/LoadedWorld.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

enum class ViewerKey { Escape, Up, Down, Left, Right, Space, Ctrl, S, M, W, Other };

// Maps the Windows virtual-key codes (27, 37..40, 32, 17, 83, 77, 87).
ViewerKey ViewerKeyFromVirtualKey(int code);

// The engine's two per-frame switches that the W key changes.
struct FrameSwitches {
    bool DisableHardwareClearing = false;
    bool RenderWireFrame = false;
    bool operator==(const FrameSwitches&) const = default;
};

// The overlays the S and M keys show while they are held.
struct OverlaySwitches {
    bool bShowStats = false;
    bool bShowMap = false;
    bool operator==(const OverlaySwitches&) const = default;
};

// Where the camera is: the point it looks at, the eye and the heading in degrees.
struct CameraPose {
    Vector3 CamTarget;
    Vector3 CamPos;
    float CamAng = 0.0f;
};

// What the key handlers change, taken as it is and returned as the key leaves it: the camera, the
// overlays, the engine's switches, the window's saved clearing value, when the key moved the camera
// the view transform the engine is to take (SetViewTransform), and whether the key ends the frame
// loop (Escape).
struct KeyTargets {
    CameraPose camera;
    OverlaySwitches overlays;
    FrameSwitches switches;
    bool SavedClearing = false;
    std::optional<glm::mat4> view;
    bool endFrameLoop = false;
};

// Ctrl lowers the target no further than the world's water level.
KeyTargets KeyDown(ViewerKey key, const clsMaths& maths, const LoadedWorld& world, KeyTargets targets);
KeyTargets KeyUp(ViewerKey key, KeyTargets targets);

// Clamps the target to 10..490, wraps the heading and puts the eye 4 units behind the target and
// 1 above it (not below 0). Does not call UpdateCamera.
void ReplaceCamera(CameraPose& camera, const clsMaths& maths);

// Ground corrections of eye and target, then the view matrix. Before the terrain exists there is
// no ground to correct against and both points stay where they are.
glm::mat4 UpdateCamera(CameraPose& camera, const WorldData& world);

// The heading alone set, then ReplaceCamera.
void TurnCameraTo(CameraPose& camera, const clsMaths& maths, float heading);
// The target at (x, z), and at `height` when one is given, with the heading, then ReplaceCamera.
void PlaceCameraTarget(CameraPose& camera, const clsMaths& maths, float x, float z, float heading,
                       std::optional<float> height);

// The initial placement: target (50, 5, 50), heading 90, eye 4 units behind.
void PlaceStartCamera(CameraPose& camera, const clsMaths& maths);
// One step forward along the heading with the eye re-placed (no clamping); UpdateCamera follows.
void StepCameraForward(CameraPose& camera, const clsMaths& maths);

// Left-handed perspective, vertical field of view π/4, aspect 1, depth 0..1 from 0.1 to drawDepth.
glm::mat4 MakeProjectionMatrix(float drawDepth);
glm::mat4 MakeViewMatrix(Vector3 eye, Vector3 target);

} // namespace orvalis::viewer

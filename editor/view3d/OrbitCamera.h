#pragma once
// The 3D view's camera: the viewer's follow camera (target, heading, eye behind and above it),
// with the eye's offset from the target free to change. Dragging the mouse orbits the eye around
// the target, the wheel brings it closer or takes it further away, and the viewer's own key
// handlers move the target and the heading. With the offset the viewer uses (4 back, 1 up) the
// camera is exactly the viewer's.
#include <glm/mat4x4.hpp>

#include "viewer/runtime/clsMaths.h"
#include "viewer/world/Camera.h"
#include "viewer/world/WorldData.h"

namespace orvalis::editor {

struct EyeOffset {
    float back = 4.0f; // along the heading, behind the target
    float up = 1.0f;   // above the target
};

class OrbitCamera {
  public:
    static constexpr float kDegreesPerPixel = 0.3f;
    static constexpr float kMinPitch = 2.0f, kMaxPitch = 89.0f;
    // Far enough to see the whole landscape (Home), which the view then draws to its far corner.
    static constexpr float kMinDistance = 2.0f, kMaxDistance = 1100.0f;
    // A pan moves the target by this share of the eye's distance per pixel dragged.
    static constexpr float kPanPerPixel = 0.0025f;
    static constexpr float kZoomPerWheelStep = 0.85f; // one notch of 120 units

    explicit OrbitCamera(const viewer::clsMaths& maths) : maths_(maths) {}

    const EyeOffset& offset() const { return offset_; }
    void setOffset(EyeOffset offset) { offset_ = offset; }

    // Above the middle of the landscape, looking at it along +z.
    glm::mat4 StartAboveTheMiddle(viewer::CameraPose& camera, const viewer::LoadedWorld& world);
    // Drag by (dx, dy) pixels: right turns the heading, down raises the eye.
    glm::mat4 Orbit(viewer::CameraPose& camera, const viewer::LoadedWorld& world, float dx, float dy);
    // Drag with the middle or right button by (dx, dy) pixels: the ground follows the pointer (the
    // target moves the other way over it), further the further the eye is.
    glm::mat4 Pan(viewer::CameraPose& camera, const viewer::LoadedWorld& world, float dx, float dy);
    // Home: the whole landscape in the picture, seen at the heading it has, from above at an angle.
    glm::mat4 FrameWholeLandscape(viewer::CameraPose& camera, const viewer::LoadedWorld& world);
    // Straight down onto the whole landscape.
    glm::mat4 TopView(viewer::CameraPose& camera, const viewer::LoadedWorld& world);
    // Back to the opening view (StartAboveTheMiddle).
    glm::mat4 Reset(viewer::CameraPose& camera, const viewer::LoadedWorld& world) {
        return StartAboveTheMiddle(camera, world);
    }
    // Wheel by `angleDelta` units (120 a notch); positive comes closer.
    glm::mat4 Zoom(viewer::CameraPose& camera, const viewer::LoadedWorld& world, int angleDelta);
    // The viewer's key handlers, then the eye re-placed at the current offset; the targets come
    // back as the key leaves them, always with the view of the re-placed eye.
    viewer::KeyTargets KeyDown(viewer::ViewerKey key, const viewer::LoadedWorld& world, viewer::KeyTargets targets);
    // Puts the eye at the offset behind the target and corrects both above the ground; the eye
    // then stays at least kEyeClearance above the drawn ground and the water's highest wave under it.
    glm::mat4 Place(viewer::CameraPose& camera, const viewer::LoadedWorld& world) const;

    static constexpr float kEyeClearance = 0.5f;
    // The lowest the eye may be at (x, z); minus infinity off the grid, where nothing is drawn.
    static float LowestEyeHeight(const viewer::LoadedWorld& world, float x, float z);

  private:
    const viewer::clsMaths& maths_;
    EyeOffset offset_;
};

} // namespace orvalis::editor

#pragma once
// The viewer-wide state that the engine, the main loop and the key handlers share: the cycle's
// service objects, the running flag and the frame counter. It starts zero, False or empty and is
// never cleared between cycles. The loaded world, the camera and the overlays are the engine's own.
#include <cstdint>
#include <memory>

namespace orvalis::viewer {

class clsDebug;
class clsMaths;

struct ViewerState {
    // The service objects of the current cycle; Main replaces them every cycle.
    std::shared_ptr<clsDebug> Debug;
    std::shared_ptr<clsMaths> Maths;

    bool bRunning = false;
    float FPS = 0.0f;
    int32_t FrameCount = 0;
    int32_t LastFPSTick = 0;
};

} // namespace orvalis::viewer

/*
 * Runs the loading steps in a fixed order: the log is opened before its first line, the unit
 * circle is built before the engine starts and the sine and cosine tables after it, and the caller
 * places the camera only once loading has succeeded.
 */
#include "viewer/app/CycleLoading.h"

#include "viewer/app/TickCount.h"
#include "viewer/runtime/FrameLoop.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/Camera.h"

namespace orvalis::viewer {

bool LoadCycleWorld(clsGraphics& engine, ViewerState& state) {
    const int32_t t0 = GetTickCount();
    clsDebug& debug = *state.Debug;
    debug.INITLOGFILE();
    debug.WriteToLog("Generating Maths Lookup tables");
    state.Maths->GenerateUnitCircle();
    debug.WriteToLog("Preparing To Initialise Graphics Engine");
    // On failure the master bar stays unfilled and no loading time is written; RunThreeDView turns
    // the false into StepFailed.
    if (!engine.InitialiseGraphicsEngine()) return false;
    state.Maths->GenerateSINCOSlookupTable();
    (void)engine.GenerateWaterData(engine, debug);

    const std::string loadingTime = LoadingTimeLine(GetTickCount() - t0);
    engine.AppendLineToLog(loadingTime);
    debug.WriteToLog(loadingTime);
    engine.SetMasterPercentage(100.0f);
    return true;
}

void PlaceFirstFrameCamera(clsGraphics& engine, ViewerState& state) {
    CameraPose camera = engine.Camera();
    TurnCameraTo(camera, *state.Maths, 270.0f);
    engine.SetCamera(camera);
    engine.UpdateCamera();
}

} // namespace orvalis::viewer

/*
 * Holds the engine's lifetime: the default hooks it calls out through, its construction, and the
 * ordered release of what it draws with. World resources are released by one helper shared by the
 * destructor and the explicit shutdown, and in both the device goes after them. Log lines go to
 * the debug object in the shared viewer state, looked up at each call.
 */
#include "viewer/render/clsGraphics.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "shared/ErrorLine.h"
#include "shared/FileLookup.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/TerrainBatch.h"
#include "viewer/runtime/clsDebug.h"

namespace orvalis::viewer {

namespace {

// The system's millisecond tick as a wrapping 32-bit count.
int32_t SystemTick() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // Keeps the low 32 bits, so the tick after 2147483647 is -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(ms.count()));
}

} // namespace

EngineHooks EngineHooks::Defaults() {
    EngineHooks hooks;
    // The engine comes in as an argument, so these hooks can be built before any engine exists.
    // Wait stays empty here for the constructor to fill.
    hooks.WorldLoadingSequence = [](clsGraphics& engine) { return engine.RunWorldLoadingSequence(); };
    hooks.ProcessEventsHook = [] { QCoreApplication::processEvents(); };
    hooks.TickCount = SystemTick;
    return hooks;
}

clsGraphics::clsGraphics(ViewerState& state, std::filesystem::path programFolder, EngineSetup setup)
    : hooks_(std::move(setup.hooks)), state_(state), programFolder_(std::move(programFolder)), target_(setup.target) {
    // Pauses keep the window alive: events are handled while the time runs out.
    if (!hooks_.Wait)
        hooks_.Wait = [this](int32_t milliseconds) {
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < milliseconds) {
                ProcessEvents();
                // Handling events may overrun the deadline; the clamp stops a negative remainder
                // from becoming a huge unsigned sleep. A 25 ms wait sleeps at most 10 ms at a
                // time, so events keep flowing.
                QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(milliseconds - timer.elapsed(), 0, 10)));
            }
        };
}

clsGraphics::~clsGraphics() {
    ReleaseWorldResources();
    // Every GL object goes before the device that made it.
    TexBackdrop.reset();
    TexWater.reset();
    texCompass_.reset();
    texStatWin_.reset();
    TexMap.reset();
    TextFont.reset();
    // DisplaySystem is declared after D3DDevice, so member destruction alone would drop the
    // display before the device it created.
    D3DDevice.reset();
}

void clsGraphics::SetSwitches(FrameSwitches switches) {
    options_.OPT_DisableHardwareClearing = switches.DisableHardwareClearing;
    options_.OPT_RenderWireFrame = switches.RenderWireFrame;
}

std::filesystem::path clsGraphics::ProgramFile(const std::filesystem::path& relative) const {
    return ResolveIgnoringCase(programFolder_, relative);
}

void clsGraphics::ProcessEvents() {
    if (hooks_.ProcessEventsHook) hooks_.ProcessEventsHook();
}

void clsGraphics::LogFileLine(const std::string& text) {
    if (!state_.Debug) Raise(ErrorNumber::ObjectNotSet);
    state_.Debug->WriteToLog(text);
}

// Leaves world_ and its records in place; only what was made from them for drawing goes.
void clsGraphics::ReleaseWorldResources() {
    terrainBatch_.reset();
    objects_.clear();
    for (auto& column : landscapeTextures_) column.fill(nullptr);
    skyTextures_.fill(nullptr);
}

// The destructor may still follow, since resetting an empty pointer does nothing.
bool clsGraphics::TerminateGraphicsEngine() {
    try {
        ReleaseWorldResources();
        TextFont.reset();
        D3DDevice.reset();
        DisplaySystem.reset();
        return true;
    } catch (const RuntimeError& e) {
        WriteErrorLine([this](const std::string& line) { LogFileLine(line); },
                       "An error occured in CGraphics::TerminateGraphicsEngine() ", e.error());
        return false;
    }
}

} // namespace orvalis::viewer

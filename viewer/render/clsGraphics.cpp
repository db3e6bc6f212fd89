#include "viewer/render/clsGraphics.h"

#include <QCoreApplication>

#include "shared/FileLookup.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/runtime/clsDebug.h"

namespace orvalis::viewer {

clsGraphics::clsGraphics(ViewerState& state, std::filesystem::path programFolder, RenderTarget target)
    : ProcessEventsHook([] { QCoreApplication::processEvents(); }), state_(state),
      programFolder_(std::move(programFolder)), target_(target) {}

clsGraphics::~clsGraphics() {
    // Every GL object goes before the device that made it.
    TexBackdrop.reset();
    TexWater.reset();
    TexCompass.reset();
    TexStatWin.reset();
    TexMap.reset();
    TextFont.reset();
    D3DDevice.reset();
}

std::filesystem::path clsGraphics::ProgramFile(const std::filesystem::path& relative) const {
    return ResolveIgnoringCase(programFolder_, relative);
}

void clsGraphics::ProcessEvents() {
    if (ProcessEventsHook)
        ProcessEventsHook();
}

void clsGraphics::LogFileLine(const std::string& text) {
    if (!state_.Debug)
        Raise(EngineErrorNumber::ObjectNotSet, "Object variable or With block variable not set");
    state_.Debug->WriteToLog(text);
}

bool clsGraphics::Render() {
    if (!D3DDevice)
        Raise(EngineErrorNumber::ObjectNotSet, "Object variable or With block variable not set");
    D3DDevice->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
    D3DDevice->BeginScene();
    D3DDevice->EndScene();
    D3DDevice->Present();
    return true;
}

bool clsGraphics::TerminateGraphicsEngine() {
    try {
        TextFont.reset();
        D3DDevice.reset();
        Direct3D.reset();
        return true;
    } catch (const RuntimeError& e) {
        try {
            LogFileLine("An error occured in CGraphics::TerminateGraphicsEngine() " + std::to_string(e.error().number) +
                        "," + e.error().description);
        } catch (...) {
        }
        return false;
    }
}

} // namespace orvalis::viewer

// The loading screen: backdrop, the fading on-screen log and the two progress bars. Lines are
// presented at once, bar-only updates at a steady pace when the engine asks for one.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "shared/ErrorLine.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsMaths.h"

namespace orvalis::viewer {

namespace {

constexpr uint32_t kBarLeft = 0x00FF0000;  // red
constexpr uint32_t kBarRight = 0x0000FF00; // green

Quad MakeBar(float top, float bottom, float right) {
    return {TLVertex{0.0f, top, 0.0f, 1.0f, kBarLeft, 0, 0, 0}, TLVertex{right, top, 0.0f, 1.0f, kBarRight, 0, 0, 0},
            TLVertex{0.0f, bottom, 0.0f, 1.0f, kBarLeft, 0, 0, 0},
            TLVertex{right, bottom, 0.0f, 1.0f, kBarRight, 0, 0, 0}};
}

// The newest eight lines fade in from 32 towards 255; older ones stay at 32.
uint32_t LineAlpha(int f, int n) {
    if (f <= n - 8) return 32;
    const float blended = clsMaths::BLEND(32.0f, 255.0f, static_cast<float>((f - n + 8) / 8.0));
    return static_cast<uint32_t>(std::min(255.0f, std::nearbyint(blended)));
}

// Runs one loading-screen update; an error becomes one log line and the caller goes on.
template <class Body, class LogLine> void Guarded(const std::string& failureText, Body body, LogLine logLine) {
    try {
        body();
    } catch (const RuntimeError& e) {
        WriteErrorLine(logLine, failureText, e.error());
    } catch (const std::exception& e) {
        WriteErrorLine(logLine, failureText, Error{ErrorNumber::Unnumbered, e.what()});
    }
}

} // namespace

void clsGraphics::AppendLineToLog(const std::string& sText) {
    Guarded(
        "Error occured in the CGraphics::AppendLineToLog() function",
        [&] {
            if (logLines_.empty()) Raise(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
            // The new line's screen shows the unshown bars too, unless a new step has moved the master bar.
            if (unshownBars_ && unshownBars_->master != masterPercentage_) PresentUnshownBarsNow();
            std::rotate(logLines_.begin(), logLines_.begin() + 1, logLines_.end());
            logLines_.back() = sText;
            PresentLoadingScreen();
            ProcessEvents();
        },
        [this](const std::string& line) { LogFileLine(line); });
}

void clsGraphics::UpdateProgressBar(float SubPerc) {
    Guarded(
        "Error occured in the CGraphics::UpdateProgressBar() function",
        [&] {
            if (unshownBars_ && unshownBars_->master != masterPercentage_)
                PresentUnshownBarsNow(); // the last step's end
            subPercentage_ = SubPerc;
            if (BarPresentDue()) {
                PresentLoadingScreen();
            } else {
                RequireLoadingScreenDevice();
                unshownBars_ = BarValues{subPercentage_, masterPercentage_};
            }
            ProcessEvents();
        },
        [this](const std::string& line) { LogFileLine(line); });
}

// The bars belong to an earlier update, so a failure reads as that update's own.
void clsGraphics::PresentUnshownBars() {
    Guarded(
        "Error occured in the CGraphics::UpdateProgressBar() function", [&] { PresentUnshownBarsNow(); },
        [this](const std::string& line) { LogFileLine(line); });
}

void clsGraphics::PresentUnshownBarsNow() {
    if (!unshownBars_) return;
    const BarValues shown = *unshownBars_;
    unshownBars_.reset();
    struct Restore {
        clsGraphics& engine;
        BarValues now;
        ~Restore() {
            engine.subPercentage_ = now.sub;
            engine.masterPercentage_ = now.master;
        }
    } restore{*this, {subPercentage_, masterPercentage_}};
    subPercentage_ = shown.sub;
    masterPercentage_ = shown.master;
    PresentLoadingScreen();
}

void clsGraphics::Pause(int32_t milliseconds) {
    PresentUnshownBars();
    if (hooks_.Wait) hooks_.Wait(milliseconds);
}

void clsGraphics::RequireLoadingScreenDevice() const {
    if (!D3DDevice || !TextFont) Raise(ErrorNumber::ObjectNotSet);
}

bool clsGraphics::BarPresentDue() const {
    if (loadingBarPresentInterval_ <= 0 || !lastScreenPresentTick_ || !hooks_.TickCount) return true;
    // Ticks wrap: the difference of two is right across the wrap.
    const uint32_t elapsed = static_cast<uint32_t>(hooks_.TickCount()) - static_cast<uint32_t>(*lastScreenPresentTick_);
    return elapsed >= static_cast<uint32_t>(loadingBarPresentInterval_);
}

bool clsGraphics::LoadingScreenContent::operator==(const LoadingScreenContent& other) const {
    return lines == other.lines && masterPercentage == other.masterPercentage && backdrop == other.backdrop &&
           font == other.font && std::memcmp(&backdropVerts, &other.backdropVerts, sizeof backdropVerts) == 0 &&
           viewport == other.viewport && stage == other.stage;
}

clsGraphics::LoadingScreenContent clsGraphics::CurrentLoadingScreenContent() const {
    return {logLines_,
            masterPercentage_,
            TexBackdrop,
            TextFont.get(),
            backdropVerts_,
            D3DDevice->GetViewport(),
            D3DDevice->GetTextureStage()};
}

// True when the untouched back buffer holds a loading screen presented from this content.
bool clsGraphics::BackBufferShowsLoadingScreen(const LoadingScreenContent& content) const {
    const RenderDevice& device = *D3DDevice;
    const int age = device.BackBufferAge();
    if (age <= 0 || !device.BackBufferUntouched()) return false;
    const uint64_t shownIn = device.PresentCount() + 1 - static_cast<uint64_t>(age);
    return std::any_of(shownLoadingScreens_.begin(), shownLoadingScreens_.end(), [&](const ShownLoadingScreen& shown) {
        return shown.present == shownIn && shown.content == content;
    });
}

void clsGraphics::PresentLoadingScreen() {
    RequireLoadingScreenDevice();
    RenderDevice& device = *D3DDevice;
    const DeviceViewport viewport = device.GetViewport();
    const auto W = static_cast<double>(viewport.width), H = static_cast<double>(viewport.height);
    const Quad subBar =
        MakeBar(static_cast<float>(H - 20), static_cast<float>(H - 10), static_cast<float>(W / 100 * subPercentage_));
    const Quad masterBar =
        MakeBar(static_cast<float>(H - 10), static_cast<float>(H), static_cast<float>(W / 100 * masterPercentage_));

    // The tile loading moves the sub bar hundreds of times with nothing else changing: then only
    // the bars' rows are cleared and drawn again, the same commands through a viewport of them.
    LoadingScreenContent content = CurrentLoadingScreenContent();
    const bool onlyBars = BackBufferShowsLoadingScreen(content) && viewport.y == 0 && viewport.height >= 20;
    if (onlyBars) {
        device.AcceptBackBufferAsIs();
        device.SetViewport({viewport.x, viewport.height - 20, viewport.width, 20, viewport.minZ, viewport.maxZ});
    }

    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
    device.BeginScene();
    RenderStates states = device.GetRenderStates();
    states.fogEnable = false;
    device.SetRenderStates(states);
    device.SetTexture(TexBackdrop);
    device.SetVertexShader(VertexFormat::Transformed);
    device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, backdropVerts_.data(), sizeof(TLVertex));

    const int n = static_cast<int>(logLines_.size()) - 1;
    const auto firstRow = static_cast<int32_t>(device.GetViewport().y);
    for (int f = 0; f <= n; ++f) {
        textRect_ = Rect{5, 20 * f, logWidth_, 20 * f + 15};
        if (textRect_.bottom <= firstRow) continue; // above the rows drawn again
        const uint32_t colour = (LineAlpha(f, n) << 24) | 0xCCCCFFu;
        device.DrawText(*TextFont, logLines_[static_cast<size_t>(f)], textRect_, colour);
    }

    device.SetTexture(nullptr);
    device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, subBar.data(), sizeof(TLVertex));
    device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, masterBar.data(), sizeof(TLVertex));
    device.EndScene();
    if (options_.OPT_EnableFogging) {
        states.fogEnable = true;
        device.SetRenderStates(states);
    }
    if (onlyBars) device.SetViewport(viewport);
    device.Present();
    shownLoadingScreens_[1] = std::move(shownLoadingScreens_[0]);
    shownLoadingScreens_[0] = {device.PresentCount(), std::move(content)};
    unshownBars_.reset();
    if (hooks_.TickCount) lastScreenPresentTick_ = hooks_.TickCount();
}

} // namespace orvalis::viewer

// Device set-up: the device, its fixed states, the fixed textures and the overlay quads, then the
// world loading sequence; one failure line for the whole operation.
#include <cmath>

#include "shared/ErrorLine.h"
#include "shared/Numeric.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/EngineErrors.h"
#include "viewer/render/TextureImageLoader.h"
#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/clsMaths.h"
#include "viewer/world/Camera.h"

namespace orvalis::viewer {

namespace {

struct DepthChoice {
    int32_t format;
    const char* logLine;
};
// The order is the preference: CreateTheDevice takes the first entry the adapter accepts and
// stops, so moving D16 up would give a coarser depth buffer even where D32 is available.
constexpr DepthChoice kDepthFormats[] = {{SurfaceFormat::D32, "32 bit Depth buffer selected"},
                                         {SurfaceFormat::D24X8, "24 bit Depth buffer selected"},
                                         {SurfaceFormat::D16, "16 bit Depth buffer selected"}};

// The options are ranked, not combined: software beats hardware and hardware beats pure. With
// hardware and pure both set only the hardware flag is returned, and with none set the result is
// 0.
uint32_t BehaviourFlags(bool software, bool hardware, bool pure) {
    if (software) return Behaviour::SoftwareVertexProcessing;
    if (hardware) return Behaviour::HardwareVertexProcessing;
    if (pure) return Behaviour::PureDevice;
    return 0;
}

// The on-screen log's lines for a width: 11 windowed (width 0), 23 at 640, 29 at 800, 37 at 1024.
// Other widths (the probe's larger modes, a snapshot's size) take the lines of the largest of
// those widths not above them, and the windowed count below 640, so every width has a log.
int32_t LogLineCountFor(int32_t width) {
    if (width >= 1024) return 37;
    if (width >= 800) return 29;
    if (width >= 640) return 23;
    return 11;
}

// Ramp entries count 1/256 of full intensity, so the sliders' middle value 256 leaves colours as they are.
uint16_t RampEntry(int16_t top, int i) {
    const float level = clsMaths::BLEND(0.0f, static_cast<float>(top), static_cast<float>(i / 255.0));
    const auto entry = static_cast<int16_t>(std::nearbyint(level));
    // A level of 256 times 256 is 65536, one more than 16 bits hold, so without the clamp the
    // brightest entry would wrap to 0. Negative levels end at 0.
    return static_cast<uint16_t>(std::clamp(static_cast<int32_t>(entry) * 256, 0, 65535));
}

} // namespace

// Failures arrive in two ways, as a returned error or as an exception, and both end in one
// FailInitialisation call and a false result. A RuntimeError keeps its own number; any other
// standard exception is reported as DeviceResult::Fail with its message. Without a loading hook,
// success means only that the device is ready.
bool clsGraphics::InitialiseGraphicsEngine() {
    try {
        if (auto ok = InitialiseDevice(); !ok) {
            FailInitialisation(ok.error());
            return false;
        }
        if (hooks_.WorldLoadingSequence) {
            if (auto ok = hooks_.WorldLoadingSequence(*this); !ok) {
                FailInitialisation(ok.error());
                return false;
            }
            PresentUnshownBars(); // the last step's end stays on screen
        }
        return true;
    } catch (const RuntimeError& e) {
        FailInitialisation(e.error());
    } catch (const std::exception& e) {
        FailInitialisation(MakeError(DeviceResult::Fail, e.what()));
    }
    return false;
}

void clsGraphics::FailInitialisation(const Error& error) {
    try {
        // Debug can be null here, since its absence is one of the failures InitialiseDevice
        // raises, so the text then comes straight from DeviceResultText.
        std::string text = state_.Debug ? state_.Debug->Direct3DError(error.number) : DeviceResultText(error.number);
        // A file that could not be loaded is named, so the log says which one.
        if (!failedFile_.empty()) {
            // The description is added only when it says something the number's text does not.
            // Text T, description D and file F give "T (D: F)"; a description equal to T gives "T
            // (F)".
            const bool ownText = !error.description.empty() && error.description != text;
            text += " (" + (ownText ? error.description + ": " : std::string()) + failedFile_ + ")";
        }
        // Cleared so that a later failure unrelated to a file does not carry this name.
        failedFile_.clear();
        LogFileLine(ErrorLine("Error occured in CGraphics::InitialiseGraphicsEngine()", Error{error.number, text}));
    } catch (...) {
        // Nothing more can be reported when the log file itself fails.
    }
}

// The steps report failure by raising, so a normal return is a success. Both helpers are checked
// first because ConfigureDeviceStates dereferences Maths without a check of its own. The order is
// fixed: states and textures need the device, and the texture step relies on the screen size the
// state step fills in.
Result<void> clsGraphics::InitialiseDevice() {
    if (!state_.Debug || !state_.Maths) Raise(ErrorNumber::ObjectNotSet);
    // Set before the first device call, because FailInitialisation asks Debug for the text of an
    // error number.
    state_.Debug->SetDirect3DErrorText(DeviceResultText);
    CreateTheDevice();
    ConfigureDeviceStates();
    LoadFixedTextures();
    return {};
}

void clsGraphics::CreateTheDevice() {
    auto display = GlDisplay::Create();
    if (!display) Raise(display.error());
    DisplaySystem = std::move(*display);

    DisplayMode mode{options_.OPT_lWidth, options_.OPT_lHeight, 0, options_.OPT_DisplayModeFormat};
    // A window takes the adapter's current mode, so the format options count only in full screen.
    if (options_.OPT_bWindowed) mode = DisplaySystem->GetAdapterDisplayMode(0);

    PresentParameters p;
    if (options_.OPT_bWindowed) {
        p.swapEffect = SwapEffect::CopyVSync;
        p.backBufferFormat = mode.format;
        p.windowed = true;
    } else {
        p.swapEffect = options_.OPT_EnableVSync ? SwapEffect::CopyVSync : SwapEffect::Flip;
        if (!options_.OPT_EnableVSync) p.presentationInterval = PresentIntervalImmediate;
        p.backBufferCount = options_.OPT_EnableTrippleBuffering ? 2 : 1;
        p.backBufferFormat = mode.format;
        p.backBufferWidth = options_.OPT_lWidth;
        p.backBufferHeight = options_.OPT_lHeight;
    }
    // Direct3D 8 allows multisampling only with the discard swap effect, so this follows both
    // branches and overrides their choice. An immediate presentation interval set above stays in
    // force.
    if (options_.OPT_EnableFSAA) {
        p.swapEffect = SwapEffect::Discard;
        p.multiSampleType = 2;
    }

    // Reset first, so the flag reflects this run's search alone. If no format is accepted the
    // device is still created, and ConfigureDeviceStates then leaves zEnable as the device has it.
    HasDepthBuffer = false;
    for (const DepthChoice& choice : kDepthFormats) {
        if (DisplaySystem->CheckDepthStencilFormat(0, mode.format, choice.format)) {
            p.enableAutoDepthStencil = true;
            p.autoDepthStencilFormat = choice.format;
            HasDepthBuffer = true;
            LogFileLine(choice.logLine);
            break;
        }
    }
    if (!HasDepthBuffer) LogFileLine("no Depth buffer selected");

    const uint32_t flags =
        BehaviourFlags(options_.OPT_SoftwareVertex, options_.OPT_HardwareVertex, options_.OPT_PureDevice);
    LogFileLine("Creating Direct3D8 Device");
    auto device = DisplaySystem->CreateDevice(options_.OPT_Adapter, target_, flags, p);
    if (!device) Raise(device.error());
    D3DDevice = std::move(*device);
    presentParameters_ = p;
    LogFileLine("... Successful");
    // Needed before ConfigureDeviceStates, whose filter step reads maxAnisotropy from this copy.
    caps_ = D3DDevice->GetDeviceCaps();
    TextFont = D3DDevice->CreateFont("Verdana", 9, true);
}

void clsGraphics::ConfigureDeviceStates() {
    RenderDevice& device = *D3DDevice;
    const QSize client = target_.ClientSize();
    // Must come before a zero width is replaced below: width 0 gives the windowed count of 11,
    // whereas a client width of 800 filled in first would give 29.
    logLines_.assign(static_cast<size_t>(LogLineCountFor(options_.OPT_lWidth)), std::string());
    logWidth_ = options_.OPT_lWidth == 0 ? client.width() : options_.OPT_lWidth;
    // Only a pair of zeros is replaced, and later steps such as the sky layout then see the real
    // client size. If just one side is zero it stays so, and LoadFixedTextures substitutes the
    // client's value for its backdrop.
    if (options_.OPT_lWidth == 0 && options_.OPT_lHeight == 0) {
        options_.OPT_lWidth = client.width();
        options_.OPT_lHeight = client.height();
    }
    matWorld = glm::mat4(1.0f);
    device.SetTransform(TransformKind::World, matWorld);
    PlaceStartCamera(camera_, *state_.Maths);
    matProj = MakeProjectionMatrix(static_cast<float>(options_.OPT_DrawDepth));
    device.SetTransform(TransformKind::Projection, matProj);
    device.SetVertexShader(VertexFormat::Terrain);

    RenderStates states = device.GetRenderStates();
    if (HasDepthBuffer) states.zEnable = true;
    states.lighting = true;
    device.SetRenderStates(states);
    ApplyTextureFilter(true);
    // Read after ApplyTextureFilter has stored its filters; a copy taken earlier would put the old
    // filters back when it is set.
    TextureStageState stage = device.GetTextureStage();
    if (options_.OPT_EnableTextureBlending) stage.alphaOp = TextureOp::Modulate;
    device.SetTextureStage(stage);
    // The same local copy is extended and sent a second time, so the depth and lighting values set
    // above are kept.
    states.destBlend = BlendFactor::SrcColour;
    states.srcBlend = BlendFactor::SrcAlpha;
    if (options_.OPT_EnableFSAA) states.multisampleAntialias = true;
    if (options_.OPT_EnableFogging) {
        states.fogEnable = true;
        states.fogTableMode = FogMode::None;
        states.fogVertexMode = FogMode::Linear;
        states.rangeFogEnable = options_.OPT_EnableRangeBasedFog;
        // With a draw depth of 1000, fog begins at 500 and is complete at 840, short of the draw
        // depth. The colour is not set here; ApplyFogColour takes it from the world's settings.
        states.fogStart = static_cast<float>(options_.OPT_DrawDepth * 0.5);
        states.fogEnd = static_cast<float>(options_.OPT_DrawDepth * 0.84);
    }
    states.ambient = 0x00C8C8C8;
    device.SetRenderStates(states);

    Material material;
    material.diffuse = material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device.SetMaterial(material);
    DirectionalLight light;
    light.diffuse = {0.9f, 0.9f, 0.9f, 1.0f};
    // Already of unit length: 0.862 + 0.138 = 1.
    light.direction = {0.0f, -0.9284767f, 0.3713907f};
    device.SetLight(light);
    device.LightEnable(true);
    SetGammaRamp();
    LogFileLine("Configured Direct3D8 Device Successfully");
}

// Changes only the filter fields of the current stage and writes it back. The anisotropy limit is
// stored only when atInitialisation is true, so that call has to come before a later one with
// false can use the limit.
void clsGraphics::ApplyTextureFilter(bool atInitialisation) {
    RenderDevice& device = *D3DDevice;
    TextureStageState stage = device.GetTextureStage();
    switch (options_.OPT_TextureFilter) {
    case 0:
        stage.magFilter = stage.minFilter = TextureFilter::Point;
        break;
    case 1:
        stage.magFilter = stage.minFilter = TextureFilter::Linear;
        break;
    case 2:
        stage.magFilter = stage.minFilter = TextureFilter::Anisotropic;
        if (atInitialisation) {
            LogFileLine("Maximum Anisotropy = " + std::to_string(caps_.maxAnisotropy));
            maxAnisotropy_ = static_cast<int32_t>(caps_.maxAnisotropy);
        }
        stage.maxAnisotropy = static_cast<uint32_t>(maxAnisotropy_);
        break;
    default:
        break; // leaves the device's filters
    }
    device.SetTextureStage(stage);
}

void clsGraphics::SetGammaRamp() {
    caps_ = D3DDevice->GetDeviceCaps();
    // A device that cannot calibrate gamma is left alone, and the gamma options then have no
    // effect.
    if ((caps_.caps2 & CapsCanCalibrateGamma) == 0) return;
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        ramp.red[static_cast<size_t>(i)] = RampEntry(options_.OPT_GammaRedVal, i);
        ramp.green[static_cast<size_t>(i)] = RampEntry(options_.OPT_GammaGreenVal, i);
        ramp.blue[static_cast<size_t>(i)] = RampEntry(options_.OPT_GammaBlueVal, i);
    }
    D3DDevice->SetGammaRamp(ramp);
}

void clsGraphics::LoadFixedTextures() {
    constexpr uint32_t kMagenta = 0xFFFF00FF;
    // Fixed textures are drawn at most a screen's width: a larger picture is refused from its
    // header, before its pixels take memory. Put back however this ends.
    struct SideLimit {
        int32_t& side;
        explicit SideLimit(int32_t& s) : side(s) { side = kLargestFixedTextureSide; }
        ~SideLimit() { side = kLargestPictureSide; }
        // A copy's destructor would lift the limit while textures are still loading.
        SideLimit(const SideLimit&) = delete;
        SideLimit& operator=(const SideLimit&) = delete;
    } const limit(largestTextureSide_);
    // Each file is named in the failure line if it cannot be loaded, as tiles and sky textures are.
    auto plain = [this](const char* name) {
        const auto path = ProgramFile(std::filesystem::path("tex") / name);
        failedFile_ = path.string();
        auto texture = options_.OPT_SafeTextureLoading ? LoadTexture(path, 0, 0, 0, 0) : CreateTextureFromFile(path);
        failedFile_.clear();
        return texture;
    };
    // The format has a single alpha bit, enough for a colour key, where a pixel is either keyed
    // out or kept.
    auto keyed = [this](const char* name, int32_t size) {
        const auto path = ProgramFile(std::filesystem::path("tex") / name);
        failedFile_ = path.string();
        auto texture = options_.OPT_SafeTextureLoading
                           ? LoadTexture(path, size, size, SurfaceFormat::A1R5G5B5, kMagenta)
                           : CreateTextureFromFileEx(path, size, size, SurfaceFormat::A1R5G5B5, kMagenta);
        failedFile_.clear();
        return texture;
    };
    TexBackdrop = plain("backdrop.bmp");
    TexWater = plain("water.bmp");
    texCompass_ = keyed("compass.bmp", 64);
    const auto width = static_cast<float>(D3DDevice->GetViewport().width);
    // Anchored to the right edge: a viewport 800 wide puts the compass from x 736 to 800, the same
    // 64 pixels as its texture.
    compassVerts_ = MakeScreenQuad(width - 64.0f, 0.0f, width, 64.0f, 0.0f, 0x80FFFFFF);
    texStatWin_ = keyed("statwin.bmp", 128);
    StatWinVerts = MakeScreenQuad(0.0f, 0.0f, 200.0f, 100.0f, 0.0f, 0x80FFFFFF);
    LogFileLine("Loaded Basic Textures");
    const QSize client = target_.ClientSize();
    const float w = static_cast<float>(options_.OPT_lWidth != 0 ? options_.OPT_lWidth : client.width());
    const float h = static_cast<float>(options_.OPT_lHeight != 0 ? options_.OPT_lHeight : client.height());
    backdropVerts_ = MakeScreenQuad(0.0f, 0.0f, w, h, 0.5f, 0x00FFFFFF);
}

} // namespace orvalis::viewer

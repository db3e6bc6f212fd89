#include <algorithm>

#include "viewer/render/clsGraphics.h"
#include "viewer/setup/Configuration.h"

namespace orvalis::viewer {

namespace {

bool IsSet(int32_t boxState) { return boxState != BoxState::Unticked; }

Error NothingToChoose(const char* what) { return MakeError(ErrorNumber::SubscriptOutOfRange, what); }

} // namespace

Result<void> HandOverOptions(const Configuration& c, const HardwareSection& hardware,
                             const std::filesystem::path& programFolder, clsGraphics& engine) {
    const std::vector<DeviceEntry> devices = BuildDeviceList(hardware);
    if (devices.empty())
        return NothingToChoose("There is no rendering device to choose. Remove the \"HavePerformedTest\" "
                               "setting to scan the hardware again.");
    const DeviceEntry& device = devices[static_cast<size_t>(LineOrFirst(c.Renderer, devices.size()))];
    const std::vector<ModeEntry> modes = BuildModeList(device.isPrimary ? hardware.Primary : hardware.Secondary);
    if (modes.empty())
        return NothingToChoose("The chosen device offers no display mode. Please choose another device.");
    const ModeEntry& mode = modes[static_cast<size_t>(LineOrFirst(c.Resolution, modes.size()))];
    const std::filesystem::path folder = LandscapeFolder(programFolder);
    const std::vector<std::string> landscapes = ListLandscapes(folder);
    if (landscapes.empty())
        return NothingToChoose("There is no landscape (*.lnd) in the hmp folder to choose.");
    const std::string& landscape = landscapes[static_cast<size_t>(LineOrFirst(c.Landscape, landscapes.size()))];

    engine.OPT_Adapter = device.isPrimary ? 0 : 1;
    engine.OPT_SoftwareVertex = device.softwareVertex;
    engine.OPT_HardwareVertex = device.hardwareVertex;
    engine.OPT_PureDevice = device.pureDevice;

    engine.OPT_DisplayModeFormat = mode.format;
    engine.OPT_lWidth = mode.width;
    engine.OPT_lHeight = mode.height;
    if (mode.width == 0 && mode.height == 0)
        engine.OPT_bWindowed = true;

    engine.OPT_LandscapeFile = (folder / landscape).string();
    engine.OPT_DrawDepth = static_cast<uint8_t>(std::clamp(c.DrawDepth, kMinDrawDepth, kMaxDrawDepth));

    engine.OPT_EnableFogging = IsSet(c.RenderFog);
    engine.OPT_bHiResTex = IsSet(c.HiResTextures);
    engine.OPT_EnableSkyBox = IsSet(c.RenderSky);
    engine.OPT_EnableTextureBlending = IsSet(c.TextureBlending);
    engine.OPT_EnableTrippleBuffering = IsSet(c.TrippleBuffer);
    engine.OPT_EnableVSync = IsSet(c.VSync);
    engine.OPT_EnableSpecularLighting = IsSet(c.SpecularLighting);
    engine.OPT_EnableAccurateSpecular = IsSet(c.AccurateSpecularLighting);
    engine.OPT_DisableHardwareClearing = !IsSet(c.FrameBufferClear);
    engine.OPT_EnableRangeBasedFog = IsSet(c.RangeFog);
    engine.OPT_EnableGammaCorrection = IsSet(c.GammaCorrection);
    engine.OPT_GammaRedVal = c.GammaRed;
    engine.OPT_GammaGreenVal = c.GammaGreen;
    engine.OPT_GammaBlueVal = c.GammaBlue;
    engine.OPT_TextureFilter = static_cast<uint8_t>(LineOrFirst(c.TextureFilter, kFilterLineCount));
    engine.OPT_SafeTextureLoading = IsSet(c.SafeTextures);
    engine.OPT_EnableFSAA = IsSet(c.FSAA);
    return {};
}

} // namespace orvalis::viewer

/*
 * Turns stored line numbers and box states into the engine's options. The first overload builds
 * the lists and passes them to the second, which does the work. There each list is checked for
 * being empty before a line is picked from it, in the order device, mode, landscape. The first
 * empty list ends the hand-over with an error; otherwise the chosen lines and the boxes are copied
 * into a fresh EngineOptions.
 */
#include "viewer/setup/Configuration.h"

namespace orvalis::viewer {

namespace {

// Greyed (2) counts as set, just like Ticked (1); only 0 gives false.
bool IsSet(int32_t boxState) { return boxState != BoxState::Unticked; }

Error NothingToChoose(const char* what) { return MakeError(ErrorNumber::SubscriptOutOfRange, what); }

} // namespace

Result<EngineOptions> HandOverOptions(const Configuration& c, const HardwareSection& hardware,
                                      const std::filesystem::path& programFolder) {
    // The mode list depends on the device, so the Renderer line must go into the build.
    return HandOverOptions(c, BuildSetupChoices(c.Renderer, hardware, programFolder));
}

Result<EngineOptions> HandOverOptions(const Configuration& c, const SetupChoices& choices) {
    const std::vector<DeviceEntry>& devices = choices.devices;
    // Without a device the mode list is empty too, so this test comes first to report the real
    // cause.
    if (devices.empty())
        return NothingToChoose("There is no rendering device to choose. Remove the \"HavePerformedTest\" "
                               "setting to scan the hardware again.");
    const DeviceEntry& device = devices[static_cast<size_t>(LineOrFirst(c.Renderer, devices.size()))];
    const std::vector<ModeEntry>& modes = choices.modes;
    if (modes.empty())
        return NothingToChoose("The chosen device offers no display mode. Please choose another device.");
    const ModeEntry& mode = modes[static_cast<size_t>(LineOrFirst(c.Resolution, modes.size()))];
    const std::filesystem::path& folder = choices.landscapeFolder;
    const std::vector<std::string>& landscapes = choices.landscapes;
    if (landscapes.empty()) return NothingToChoose("There is no landscape (*.lnd) in the hmp folder to choose.");
    const std::string& landscape = landscapes[static_cast<size_t>(LineOrFirst(c.Landscape, landscapes.size()))];

    EngineOptions o;
    o.OPT_Adapter = device.isPrimary ? 0 : 1;
    o.OPT_SoftwareVertex = device.softwareVertex;
    o.OPT_HardwareVertex = device.hardwareVertex;
    o.OPT_PureDevice = device.pureDevice;

    o.OPT_DisplayModeFormat = mode.format;
    o.OPT_lWidth = mode.width;
    o.OPT_lHeight = mode.height;
    // The windowed line is recognised by its 0 × 0 size, which is also what the width and height
    // options then hold.
    if (mode.width == 0 && mode.height == 0) o.OPT_bWindowed = true;

    o.OPT_LandscapeFile = (folder / landscape).string();
    // Reading the store has kept the depth within the slider's range already.
    o.OPT_DrawDepth = static_cast<uint8_t>(c.DrawDepth);

    o.OPT_EnableFogging = IsSet(c.RenderFog);
    o.OPT_bHiResTex = IsSet(c.HiResTextures);
    o.OPT_EnableSkyBox = IsSet(c.RenderSky);
    o.OPT_EnableTextureBlending = IsSet(c.TextureBlending);
    o.OPT_EnableTrippleBuffering = IsSet(c.TrippleBuffer);
    o.OPT_EnableVSync = IsSet(c.VSync);
    o.OPT_EnableSpecularLighting = IsSet(c.SpecularLighting);
    o.OPT_EnableAccurateSpecular = IsSet(c.AccurateSpecularLighting);
    // The stored choice asks for clearing while the option disables it, hence the negation: an
    // unticked box (0) gives true.
    o.OPT_DisableHardwareClearing = !IsSet(c.FrameBufferClear);
    o.OPT_EnableRangeBasedFog = IsSet(c.RangeFog);
    o.OPT_EnableGammaCorrection = IsSet(c.GammaCorrection);
    o.OPT_GammaRedVal = c.GammaRed;
    o.OPT_GammaGreenVal = c.GammaGreen;
    o.OPT_GammaBlueVal = c.GammaBlue;
    // A line outside 0–2 becomes 0, so the narrowing cast cannot wrap.
    o.OPT_TextureFilter = static_cast<uint8_t>(LineOrFirst(c.TextureFilter, kFilterLineCount));
    o.OPT_SafeTextureLoading = IsSet(c.SafeTextures);
    o.OPT_EnableFSAA = IsSet(c.FSAA);
    return o;
}

} // namespace orvalis::viewer

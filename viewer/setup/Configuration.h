#pragma once
// The "Configuration" section of the settings store, and the hand-over of the chosen options to
// the engine that the setup window's "&Continue" makes. No widgets: a caller without a window
// hands over exactly what the window would.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/Result.h"
#include "viewer/runtime/EngineOptions.h"
#include "viewer/setup/HardwareSection.h"
#include "viewer/setup/SetupLists.h"

class QSettings;

namespace orvalis::viewer {

// Tick-box states as the store keeps them.
namespace BoxState {
inline constexpr int32_t Unticked = 0;
inline constexpr int32_t Ticked = 1;
inline constexpr int32_t Greyed = 2;
} // namespace BoxState

inline constexpr int32_t kMinDrawDepth = 10;
inline constexpr int32_t kMaxDrawDepth = 100;
inline constexpr int32_t kFilterLineCount = 3;
inline constexpr int16_t kGammaStart = 256;

// The seventeen stored choices with the values of a first start, then the choices the window
// starts afresh in every cycle and never stores.
struct Configuration {
    int32_t Renderer = 0;   // device line
    int32_t Resolution = 0; // resolution line of the chosen device's adapter
    int32_t DrawDepth = 25;
    int32_t Landscape = 0; // landscape line
    int32_t RangeFog = BoxState::Unticked;
    int32_t HiResTextures = BoxState::Unticked;
    int32_t FSAA = BoxState::Unticked;
    int32_t VSync = BoxState::Ticked;
    int32_t TrippleBuffer = BoxState::Unticked;
    int32_t TextureBlending = BoxState::Unticked;
    int32_t RenderSky = BoxState::Ticked;
    int32_t RenderFog = BoxState::Ticked;
    int32_t FrameBufferClear = BoxState::Unticked;
    int32_t SpecularLighting = BoxState::Ticked;
    int32_t AccurateSpecularLighting = BoxState::Unticked;
    int32_t TextureFilter = 0; // 0 point, 1 bilinear, 2 anisotropic
    int32_t SafeTextures = BoxState::Unticked;

    // Not stored.
    int32_t GammaCorrection = BoxState::Unticked;
    int16_t GammaRed = kGammaStart;
    int16_t GammaGreen = kGammaStart;
    int16_t GammaBlue = kGammaStart;

    bool operator==(const Configuration&) const = default;
};

// Lists every choice, so a failed comparison shows which one differs.
void PrintTo(const Configuration& configuration, std::ostream* out);

inline constexpr const char* kConfigurationGroup = "Configuration";

// The values the setup window's controls can show for a stored key: 10–100 for the draw depth,
// 0–2 for a tick box and for the filter line, 0 up to the end of its list for a line index (whose
// end only the built list knows: `max` is then kEndOfList). Nothing for a key the section lacks.
inline constexpr int32_t kEndOfList = -1;
struct ConfigurationRange {
    int32_t min = 0;
    int32_t max = kEndOfList;
};
std::optional<ConfigurationRange> ConfigurationKeyRange(std::string_view key);

// Missing keys and text that is not a whole number take the first-start value; a draw depth is
// clamped to 10–100, a box state outside 0–2 takes the first-start value, a filter line outside
// 0–2 and a negative line index take the first line. Line indices past the end of their list are
// only known to be wrong when the list is built: HandOverOptions and the window take the first line.
Configuration ReadConfiguration(QSettings& store);
// "KEY=VALUE" choices applied in memory, in order, to `start`. Keys are the section's names,
// matched ignoring case and the blanks around them; values are whole numbers the setup window can
// show for their key (ConfigurationKeyRange). The first key that is unknown, a value that is not a
// whole number or one outside its range is refused and nothing is changed; the message names the
// key and, for an unknown one, every key of the section.
using ConfigurationOverrides = std::vector<std::pair<std::string, std::string>>;
Result<Configuration> OverrideConfiguration(Configuration start, const ConfigurationOverrides& overrides);
// The line indices among `overrides` (Renderer, Resolution, Landscape) against the lists built for
// `configuration`: one past the end of a list that has lines is refused, naming the list. An empty
// list is left to HandOverOptions to report.
Result<void> CheckOverriddenLines(const Configuration& configuration, const ConfigurationOverrides& overrides,
                                  const SetupChoices& choices);
// The seventeen keys, in the order of the section.
void WriteConfiguration(QSettings& store, const Configuration& configuration);

// Builds the device, mode and landscape lists as the setup window does and makes the engine's
// options as "&Continue" does (the draw depth as it stands: reading the store and the slider keep
// it within 10–100). Fails when there is no device, the chosen device's adapter has no display
// mode, or hmp/ holds no landscape.
Result<EngineOptions> HandOverOptions(const Configuration& configuration, const HardwareSection& hardware,
                                      const std::filesystem::path& programFolder);
// The same from lists already built for `configuration` (BuildSetupChoices with its Renderer line).
Result<EngineOptions> HandOverOptions(const Configuration& configuration, const SetupChoices& choices);

// The user's store: INI file of application "Orvalis" in the user's configuration folder.
std::unique_ptr<QSettings> OpenSettingsStore();
// A store in the given INI file; tests use one in a temporary folder.
std::unique_ptr<QSettings> OpenSettingsStoreAt(const std::filesystem::path& iniFile);

} // namespace orvalis::viewer

// The batch command erode: the erosion settings as key=value words, each checked against its
// range; preset=NAME sets them all first, and settings not named keep the preset's values (the
// dialog's defaults without a preset).
#include <optional>
#include <string>

#include "editor/batch/BatchValues.h"
#include "editor/batch/CommandHandlers.h"
#include "editor/modifiers/Erosion.h"
#include "shared/OneLineText.h"

namespace orvalis::editor::handlers {

namespace {
// The parser, the help texts and the list of accepted keys share these constants, so a key renamed
// here changes in all of them together.
constexpr std::string_view kPresetKey = "preset";
constexpr std::string_view kRiversKey = "rivers";
constexpr std::string_view kHydraulicKey = "hydraulic";
constexpr std::string_view kThermalKey = "thermal";

// Decides both how a setting is parsed and how its limits and default are printed, which keeps the
// help in step with the input accepted.
bool IsWhole(const ErosionSetting& s) { return s.decimals == 0; }

std::string ValueText(const ErosionSetting& s, double value) {
    return IsWhole(s) ? std::to_string(static_cast<int64_t>(value)) : FormatFloat(static_cast<float>(value));
}

// A section without a switch yields an empty view, which ForEachWord takes as "nothing to
// announce".
std::string_view SwitchOf(ErosionSection section) {
    switch (section) {
    case ErosionSection::Rivers:
        return kRiversKey;
    case ErosionSection::Hydraulic:
        return kHydraulicKey;
    case ErosionSection::Thermal:
        return kThermalKey;
    default:
        return {};
    }
}

// Visits the words in the order the help shows them: each section's switch, then its settings.
template <class OnSwitch, class OnSetting> void ForEachWord(OnSwitch onSwitch, OnSetting onSetting) {
    // Empty at first, so the first section counts as a change too. The settings of one section
    // must be adjacent in ErosionSettings(), or its switch would be visited twice: two rivers
    // settings followed by one hydraulic setting give switch, setting, setting, switch, setting.
    std::optional<ErosionSection> previous;
    for (const ErosionSetting& s : ErosionSettings()) {
        if (s.section != previous && !SwitchOf(s.section).empty()) onSwitch(SwitchOf(s.section));
        previous = s.section;
        onSetting(s);
    }
}

std::string PresetNames(std::string_view separator) {
    std::string names;
    for (const ErosionPreset& preset : ErosionPresets())
        names.append(names.empty() ? "" : separator).append(preset.name);
    return names;
}

// Every key other than the rivers and hydraulic ones reads the thermal switch, so this may be
// called only with what SwitchOf returns for a section that has one.
bool SwitchedOn(const ErosionParameters& p, std::string_view key) {
    return key == kRiversKey ? p.rivers.enabled : key == kHydraulicKey ? p.hydraulic.enabled : p.thermal.enabled;
}

std::string MakeSynopsis() {
    std::string text = "[preset=" + PresetNames("|") + "] ";
    ForEachWord([&](std::string_view key) { text.append("[").append(key).append("=yes|no] "); },
                [&](const ErosionSetting& s) {
                    text.append("[").append(s.key).append("=").append(ValueText(s, s.minimum));
                    text.append("..").append(ValueText(s, s.maximum)).append("] ");
                });
    // Each word is followed by a space, so one is left over at the end. The text is never empty
    // here, because the preset word always comes first.
    text.pop_back();
    return text;
}

std::string MakeSummary() {
    // The same default-constructed parameters that ReadPreset returns when no preset is named, so
    // the defaults shown in the help are those the command runs with.
    const ErosionParameters defaults;
    std::string text = "erode the landscape: rivers cut valleys to the sea (rivers), droplets carve channels "
                       "(hydraulic), slopes steeper than the talus angle slide (thermal), in that order; a preset "
                       "sets every key and the keys named with it override it; defaults:";
    ForEachWord(
        [&](std::string_view key) { text.append(" ").append(key).append(SwitchedOn(defaults, key) ? "=yes" : "=no"); },
        [&](const ErosionSetting& s) {
            text.append(" ").append(s.key).append("=").append(ValueText(s, s.get(defaults)));
        });
    return text;
}

Result<void> ReadSwitch(const CommandArguments& args, std::string_view key, bool& enabled) {
    const std::string* text = args.option(key);
    // Leaving the flag alone is what lets the preset's value stand when the key is absent.
    if (!text) return {};
    auto value = ParseYesNo(*text, key);
    if (!value) return value.error();
    enabled = *value;
    return {};
}

Result<void> ReadSetting(const CommandArguments& args, const ErosionSetting& s, ErosionParameters& p) {
    const std::string* text = args.option(s.key);
    if (!text) return {};
    // Whole settings go through the integer parser, with their limits converted to integers, and
    // the others through the number parser; both are stored as double through the setting's own
    // setter.
    if (IsWhole(s)) {
        auto value = ParseWhole(*text, static_cast<int64_t>(s.minimum), static_cast<int64_t>(s.maximum), s.key);
        if (!value) return value.error();
        s.set(p, static_cast<double>(*value));
    } else {
        auto value = ParseNumber(*text, s.minimum, s.maximum, s.key);
        if (!value) return value.error();
        s.set(p, *value);
    }
    return {};
}

Result<ErosionParameters> ReadPreset(const CommandArguments& args) {
    const std::string* name = args.option(kPresetKey);
    if (!name) return ErosionParameters{};
    if (const ErosionPreset* preset = FindErosionPreset(*name)) return preset->parameters;
    return MakeError(ErrorNumber::Unnumbered,
                     "preset: \"" + OneLineText(*name) + "\" is not one of " + PresetNames(", "));
}

// The preset must be read first, since the later reads overwrite only the fields whose keys were
// given. Options are looked up by key, so where preset= stands on the line does not matter: a
// preset together with rivers=no gives all of the preset's values except that rivers are off. The
// first bad value ends the reading, and the partly filled parameters are dropped.
Result<ErosionParameters> ReadErosionSettings(const CommandArguments& args) {
    auto preset = ReadPreset(args);
    if (!preset) return preset.error();
    ErosionParameters p = *preset;
    if (auto read = ReadSwitch(args, kRiversKey, p.rivers.enabled); !read) return read.error();
    if (auto read = ReadSwitch(args, kHydraulicKey, p.hydraulic.enabled); !read) return read.error();
    if (auto read = ReadSwitch(args, kThermalKey, p.thermal.enabled); !read) return read.error();
    for (const ErosionSetting& s : ErosionSettings())
        if (auto read = ReadSetting(args, s, p); !read) return read.error();
    return p;
}
} // namespace

// The text is built on the first call and kept in a static string, so the returned view stays
// valid after the function returns; a view of a local string would dangle.
std::string_view ErodeSynopsis() {
    static const std::string text = MakeSynopsis();
    return text;
}

std::string_view ErodeSummary() {
    static const std::string text = MakeSummary();
    return text;
}

// These are the keys ReadErosionSettings looks up: the preset, the three switches and one per
// setting. A new setting in ErosionSettings() joins by itself, while a new switch has to be added
// both here and there.
std::vector<std::string_view> ErodeOptionKeys() {
    std::vector<std::string_view> keys{kPresetKey, kRiversKey, kHydraulicKey, kThermalKey};
    for (const ErosionSetting& s : ErosionSettings()) keys.push_back(s.key);
    return keys;
}

Result<void> Erode(BatchSession& session, const CommandArguments& args) {
    // All values are checked before the erosion starts, so a bad one leaves the landscape
    // unchanged.
    auto parameters = ReadErosionSettings(args);
    if (!parameters) return parameters.error();
    editor::Erode(session.document(), *parameters, session.host());
    return {};
}

} // namespace orvalis::editor::handlers

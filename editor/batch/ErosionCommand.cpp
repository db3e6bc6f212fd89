// The batch command erode: the erosion settings as key=value words, each checked against its
// range; settings not named keep the dialog's defaults.
#include <optional>
#include <string>

#include "editor/batch/BatchValues.h"
#include "editor/batch/CommandHandlers.h"
#include "editor/modifiers/Erosion.h"

namespace orvalis::editor::handlers {

namespace {
// The help text, the option list and the reader share these two constants, so a renamed switch
// changes in all of them together.
constexpr std::string_view kHydraulicKey = "hydraulic";
constexpr std::string_view kThermalKey = "thermal";

// Decides both how a setting is parsed and how it is printed.
bool IsWhole(const ErosionSetting& s) { return s.decimals == 0; }

std::string ValueText(const ErosionSetting& s, double value) {
    // A whole setting of 30.0 is printed as 30; the cast drops any fraction.
    return IsWhole(s) ? std::to_string(static_cast<int64_t>(value)) : FormatFloat(static_cast<float>(value));
}

std::string_view SwitchOf(ErosionSection section) {
    switch (section) {
    case ErosionSection::Hydraulic:
        return kHydraulicKey;
    case ErosionSection::Thermal:
        return kThermalKey;
    default:
        // An empty name means that the section has no switch, and ForEachWord tests for it.
        return {};
    }
}

// Visits the words in the order the help shows them: each section's switch, then its settings.
template <class OnSwitch, class OnSetting> void ForEachWord(OnSwitch onSwitch, OnSetting onSetting) {
    std::optional<ErosionSection> previous;
    for (const ErosionSetting& s : ErosionSettings()) {
        // `previous` starts empty, so the first setting always opens a section. A switch is
        // announced whenever the section changes, so the settings of one section must stand
        // together in ErosionSettings or its switch would appear twice.
        if (s.section != previous && !SwitchOf(s.section).empty()) onSwitch(SwitchOf(s.section));
        previous = s.section;
        onSetting(s);
    }
}

std::string MakeSynopsis() {
    std::string text;
    ForEachWord([&](std::string_view key) { text.append("[").append(key).append("=yes|no] "); },
                [&](const ErosionSetting& s) {
                    // A whole setting with key k, minimum 1 and maximum 9 becomes "[k=1..9] ",
                    // with a blank that parts it from the next word.
                    text.append("[").append(s.key).append("=").append(ValueText(s, s.minimum));
                    text.append("..").append(ValueText(s, s.maximum)).append("] ");
                });
    // Removes the blank after the last word; this needs at least one setting, because pop_back
    // must not be called on an empty string.
    text.pop_back();
    return text;
}

std::string MakeSummary() {
    // ReadErosionSettings starts from the same default-constructed parameters, so the numbers
    // shown are those used when an option is left out.
    const ErosionParameters defaults;
    std::string text = "erode the landscape: droplets carve channels (hydraulic), slopes steeper than the talus "
                       "angle slide (thermal); defaults:";
    // The switches are written as a literal yes, not read from `defaults`, so a change to a
    // switch's default needs a change here too.
    ForEachWord([&](std::string_view key) { text.append(" ").append(key).append("=yes"); },
                [&](const ErosionSetting& s) {
                    text.append(" ").append(s.key).append("=").append(ValueText(s, s.get(defaults)));
                });
    return text;
}

Result<void> ReadSwitch(const CommandArguments& args, std::string_view key, bool& enabled) {
    const std::string* text = args.option(key);
    if (!text) return {};
    auto value = ParseYesNo(*text, key);
    if (!value) return value.error();
    enabled = *value;
    return {};
}

Result<void> ReadSetting(const CommandArguments& args, const ErosionSetting& s, ErosionParameters& p) {
    const std::string* text = args.option(s.key);
    if (!text) return {};
    // Whole settings refuse "2.5". Decimal ones take any number in range, and s.decimals does not
    // limit the digits given.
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

Result<ErosionParameters> ReadErosionSettings(const CommandArguments& args) {
    ErosionParameters p;
    if (auto read = ReadSwitch(args, kHydraulicKey, p.hydraulic.enabled); !read) return read.error();
    if (auto read = ReadSwitch(args, kThermalKey, p.thermal.enabled); !read) return read.error();
    // Every setting is checked, even when its section is switched off, and the first bad one ends
    // the reading.
    for (const ErosionSetting& s : ErosionSettings())
        if (auto read = ReadSetting(args, s, p); !read) return read.error();
    return p;
}
} // namespace

std::string_view ErodeSynopsis() {
    // Built on the first call and kept until the program ends, which is what lets a view be
    // returned.
    static const std::string text = MakeSynopsis();
    return text;
}

std::string_view ErodeSummary() {
    static const std::string text = MakeSummary();
    return text;
}

std::vector<std::string_view> ErodeOptionKeys() {
    // Both switches come first here, unlike the help, which puts each one before its own section.
    std::vector<std::string_view> keys{kHydraulicKey, kThermalKey};
    for (const ErosionSetting& s : ErosionSettings()) keys.push_back(s.key);
    return keys;
}

Result<void> Erode(BatchSession& session, const CommandArguments& args) {
    // All options are checked before the landscape is touched.
    auto parameters = ReadErosionSettings(args);
    if (!parameters) return parameters.error();
    editor::Erode(session.document(), *parameters, session.host());
    return {};
}

} // namespace orvalis::editor::handlers

/*
 * Loads, saves, overrides and checks the setup window's Configuration, driven by one table that
 * ties each stored key to a member and a kind of value. Stored values are repaired quietly on
 * reading, while overrides given by name are refused with an error when they do not fit.
 * OverrideConfiguration applies the rules that need no lists; CheckOverriddenLines follows once
 * the device, mode and landscape lists are known, because only then can an index be compared with
 * a list's length.
 */
#include "viewer/setup/Configuration.h"

#include "shared/OneLineText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <QSettings>

#include "viewer/setup/StoredText.h"

namespace orvalis::viewer {

namespace {

// Selects both the repair in Fitted and the range in ConfigurationKeyRange, so a new kind needs a
// case in each, and the two must agree.
enum class KeyKind { LineIndex, DrawDepth, BoxState, FilterLine };

// The member pointer lets one loop read, write or print every keyed field. The name is the key in
// the store as well as the name in messages, so renaming an entry orphans values already saved
// under it.
struct ConfigurationKey {
    const char* name;
    int32_t Configuration::*member;
    KeyKind kind;
};

// In the section's order, which is also the order of saving.
constexpr std::array<ConfigurationKey, 17> kKeys{{
    {"Renderer", &Configuration::Renderer, KeyKind::LineIndex},
    {"Resolution", &Configuration::Resolution, KeyKind::LineIndex},
    {"Draw Depth", &Configuration::DrawDepth, KeyKind::DrawDepth},
    {"Landscape", &Configuration::Landscape, KeyKind::LineIndex},
    {"Range Fog", &Configuration::RangeFog, KeyKind::BoxState},
    {"HiRes Textures", &Configuration::HiResTextures, KeyKind::BoxState},
    {"FSAA", &Configuration::FSAA, KeyKind::BoxState},
    {"VSYNC", &Configuration::VSync, KeyKind::BoxState},
    {"TrippleBuffer", &Configuration::TrippleBuffer, KeyKind::BoxState},
    {"Texture Blending", &Configuration::TextureBlending, KeyKind::BoxState},
    {"Render Sky", &Configuration::RenderSky, KeyKind::BoxState},
    {"Render Fog", &Configuration::RenderFog, KeyKind::BoxState},
    {"Frame Buffer Clear", &Configuration::FrameBufferClear, KeyKind::BoxState},
    {"Specular Lighting", &Configuration::SpecularLighting, KeyKind::BoxState},
    {"Accurate Specular Lighting", &Configuration::AccurateSpecularLighting, KeyKind::BoxState},
    {"Texture Filter", &Configuration::TextureFilter, KeyKind::FilterLine},
    {"Safe Textures", &Configuration::SafeTextures, KeyKind::BoxState},
}};

// Repairs a stored value according to its kind. A negative line becomes 0, but a high one passes,
// since the list's length is not known here. Draw depth moves to the nearer limit, an invalid box
// state gives way to firstStart, and an unknown filter line becomes the first one.
int32_t Fitted(KeyKind kind, int32_t value, int32_t firstStart) {
    switch (kind) {
    case KeyKind::LineIndex:
        return value < 0 ? 0 : value;
    case KeyKind::DrawDepth:
        return std::clamp(value, kMinDrawDepth, kMaxDrawDepth);
    case KeyKind::BoxState:
        return value >= BoxState::Unticked && value <= BoxState::Greyed ? value : firstStart;
    case KeyKind::FilterLine:
        return value >= 0 && value < kFilterLineCount ? value : 0;
    }
    return firstStart;
}

// Ignores case and surrounding blanks, so " vsync " finds "VSYNC". The result points into the
// constant table and stays valid; it is null when no key matches.
const ConfigurationKey* FindKey(std::string_view name) {
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed();
    for (const ConfigurationKey& key : kKeys)
        if (wanted.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0) return &key;
    return nullptr;
}

// The section's keys in the store's own order (sorted by name), as an unknown key lists them.
std::string KeyList() {
    // Sorts a copy, because the table's own order decides the order of saving.
    std::vector<std::string> names;
    for (const ConfigurationKey& key : kKeys) names.emplace_back(key.name);
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

Error Refuse(const std::string& text) {
    return MakeError(ErrorNumber::Unnumbered, text + "; the keys are: " + KeyList());
}

Error Outside(const std::string& name, int32_t value, int32_t min, int32_t max) {
    return MakeError(ErrorNumber::Unnumbered, std::to_string(value) + " for " + name + " is outside " +
                                                  std::to_string(min) + " to " + std::to_string(max));
}

// What the setup window could not show is refused, not replaced by something it could.
Result<void> CheckShowable(const char* key, int32_t value) {
    const auto range = ConfigurationKeyRange(key);
    if (!range) return {};
    const std::string name = key;
    // kEndOfList marks a range with an open end, so only the lower limit can be tested here.
    if (range->max == kEndOfList) {
        if (value >= range->min) return {};
        return MakeError(ErrorNumber::Unnumbered, std::to_string(value) + " for " + name +
                                                      " is not a line of its list (" + std::to_string(range->min) +
                                                      " is the first)");
    }
    if (value >= range->min && value <= range->max) return {};
    return Outside(name, value, range->min, range->max);
}

// Resolves each name through FindKey and compares members, so an override counts however its key
// was spelled.
bool Overrides(const ConfigurationOverrides& overrides, int32_t Configuration::*member) {
    return std::any_of(overrides.begin(), overrides.end(), [member](const auto& override) {
        const ConfigurationKey* key = FindKey(override.first);
        return key && key->member == member;
    });
}

Result<void> CheckListLine(const ConfigurationOverrides& overrides, const Configuration& c,
                           int32_t Configuration::*member, const char* key, size_t count, const char* list) {
    const int32_t line = c.*member;
    if (!Overrides(overrides, member) || count == 0 || static_cast<size_t>(line) < count) return {};
    Error error = Outside(key, line, 0, static_cast<int32_t>(count - 1));
    error.description += std::string(", the lines of the ") + list;
    return error;
}

} // namespace

// Works on its own copy of the start values, so a refusal halfway leaves the caller's
// configuration unchanged. Entries apply in order, and a later one for the same key wins.
Result<Configuration> OverrideConfiguration(Configuration start, const ConfigurationOverrides& overrides) {
    for (const auto& [name, text] : overrides) {
        const ConfigurationKey* key = FindKey(name);
        if (!key) return Refuse(std::string("there is no key \"").append(OneLineText(name)).append("\""));
        bool isNumber = false;
        // toInt also fails on numbers beyond 32 bits, so "3000000000" is refused as not a whole
        // number.
        const int32_t value = QString::fromStdString(text).trimmed().toInt(&isNumber);
        if (!isNumber)
            return Refuse(std::string("\"")
                              .append(OneLineText(text))
                              .append("\" for ")
                              .append(key->name)
                              .append(" is not a whole number"));
        // Passes the table's spelling, not the caller's, because ConfigurationKeyRange matches
        // names exactly and CheckShowable accepts a name that has no range.
        if (auto showable = CheckShowable(key->name, value); !showable) return showable.error();
        start.*key->member = value;
    }
    return start;
}

// Reports the first failure only, in the order device, resolution, landscape.
Result<void> CheckOverriddenLines(const Configuration& c, const ConfigurationOverrides& overrides,
                                  const SetupChoices& choices) {
    if (auto device =
            CheckListLine(overrides, c, &Configuration::Renderer, "Renderer", choices.devices.size(), "device list");
        !device)
        return device;
    // Without a device the resolution is not checked at all.
    if (!choices.devices.empty())
        if (auto mode = CheckListLine(overrides, c, &Configuration::Resolution, "Resolution", choices.modes.size(),
                                      "resolution list");
            !mode)
            return mode;
    return CheckListLine(overrides, c, &Configuration::Landscape, "Landscape", choices.landscapes.size(),
                         "landscape list");
}

// Both ends of the range are inclusive, hence the count less one for filter lines. The name must
// match the table exactly, including case; any other gives nullopt.
std::optional<ConfigurationRange> ConfigurationKeyRange(std::string_view name) {
    for (const ConfigurationKey& key : kKeys) {
        if (name != key.name) continue;
        switch (key.kind) {
        case KeyKind::LineIndex:
            return ConfigurationRange{0, kEndOfList};
        case KeyKind::DrawDepth:
            return ConfigurationRange{kMinDrawDepth, kMaxDrawDepth};
        case KeyKind::BoxState:
            return ConfigurationRange{BoxState::Unticked, BoxState::Greyed};
        case KeyKind::FilterLine:
            return ConfigurationRange{0, kFilterLineCount - 1};
        }
    }
    return std::nullopt;
}

void PrintTo(const Configuration& c, std::ostream* out) {
    *out << "{";
    // The gamma members have no entry in the table, so they are printed by hand below, and neither
    // ReadConfiguration nor WriteConfiguration touches them.
    for (const ConfigurationKey& key : kKeys) *out << '"' << key.name << "\"=" << c.*key.member << " ";
    *out << "GammaCorrection=" << c.GammaCorrection << " GammaRed=" << c.GammaRed << " GammaGreen=" << c.GammaGreen
         << " GammaBlue=" << c.GammaBlue << "}";
}

Configuration ReadConfiguration(QSettings& store) {
    Configuration configuration;
    store.beginGroup(kConfigurationGroup);
    for (const ConfigurationKey& key : kKeys) {
        // The field still holds its default here, which serves as the fallback: a text that is not
        // a number leaves it alone, and Fitted receives it as firstStart.
        int32_t& field = configuration.*key.member;
        bool isNumber = false;
        // Whole numbers beyond 32 bits are not numbers any control can show.
        const qlonglong value = StoredText(store, key.name).trimmed().toLongLong(&isNumber);
        // The range is tested on the 64-bit value before narrowing; 3000000000 cast straight to 32
        // bits would turn negative and be repaired to 0 or a limit instead of keeping the default.
        if (isNumber && value >= INT32_MIN && value <= INT32_MAX)
            field = Fitted(key.kind, static_cast<int32_t>(value), field);
    }
    // Groups nest in QSettings, so leaving this one open would prefix every key the caller uses
    // afterwards.
    store.endGroup();
    return configuration;
}

// Stores the values as decimal text without fitting them; repair happens on the next read. Other
// keys in the group are kept, and QSettings may write to disk later than this call.
void WriteConfiguration(QSettings& store, const Configuration& configuration) {
    store.beginGroup(kConfigurationGroup);
    for (const ConfigurationKey& key : kKeys) store.setValue(key.name, QString::number(configuration.*key.member));
    store.endGroup();
}

} // namespace orvalis::viewer

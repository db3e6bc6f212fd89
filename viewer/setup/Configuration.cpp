#include "viewer/setup/Configuration.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>

#include <QSettings>

#include "viewer/setup/StoredText.h"

namespace orvalis::viewer {

namespace {

enum class KeyKind { LineIndex, DrawDepth, BoxState, FilterLine };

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

int32_t Fitted(KeyKind kind, int32_t value, int32_t firstStart) {
    switch (kind) {
    case KeyKind::LineIndex: return value < 0 ? 0 : value;
    case KeyKind::DrawDepth: return std::clamp(value, kMinDrawDepth, kMaxDrawDepth);
    case KeyKind::BoxState: return value >= BoxState::Unticked && value <= BoxState::Greyed ? value : firstStart;
    case KeyKind::FilterLine: return value >= 0 && value < kFilterLineCount ? value : 0;
    }
    return firstStart;
}

} // namespace

std::optional<ConfigurationRange> ConfigurationKeyRange(std::string_view name) {
    for (const ConfigurationKey& key : kKeys) {
        if (name != key.name) continue;
        switch (key.kind) {
        case KeyKind::LineIndex: return ConfigurationRange{0, kEndOfList};
        case KeyKind::DrawDepth: return ConfigurationRange{kMinDrawDepth, kMaxDrawDepth};
        case KeyKind::BoxState: return ConfigurationRange{BoxState::Unticked, BoxState::Greyed};
        case KeyKind::FilterLine: return ConfigurationRange{0, kFilterLineCount - 1};
        }
    }
    return std::nullopt;
}

void PrintTo(const Configuration& c, std::ostream* out) {
    *out << "{";
    for (const ConfigurationKey& key : kKeys)
        *out << '"' << key.name << "\"=" << c.*key.member << " ";
    *out << "GammaCorrection=" << c.GammaCorrection << " GammaRed=" << c.GammaRed << " GammaGreen=" << c.GammaGreen
         << " GammaBlue=" << c.GammaBlue << "}";
}

Configuration ReadConfiguration(QSettings& store) {
    Configuration configuration;
    store.beginGroup(kConfigurationGroup);
    for (const ConfigurationKey& key : kKeys) {
        int32_t& field = configuration.*key.member;
        bool isNumber = false;
        // Whole numbers beyond 32 bits are not numbers any control can show.
        const qlonglong value = StoredText(store, key.name).trimmed().toLongLong(&isNumber);
        if (isNumber && value >= INT32_MIN && value <= INT32_MAX)
            field = Fitted(key.kind, static_cast<int32_t>(value), field);
    }
    store.endGroup();
    return configuration;
}

void WriteConfiguration(QSettings& store, const Configuration& configuration) {
    store.beginGroup(kConfigurationGroup);
    for (const ConfigurationKey& key : kKeys)
        store.setValue(key.name, QString::number(configuration.*key.member));
    store.endGroup();
}

} // namespace orvalis::viewer

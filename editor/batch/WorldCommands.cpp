// The world command: the world settings dialog's Apply for the fields the script names.
#include "editor/batch/BatchValues.h"
#include "editor/batch/CommandHandlers.h"

namespace orvalis::editor::handlers {

namespace {
// An absent option leaves the fog as it is. The casts lose nothing because each value was parsed
// within 0 to 255.
Result<void> ReadFog(const CommandArguments& args, WorldSettings& settings) {
    const std::string* text = args.option("fog");
    if (!text) return {};
    auto rgb = ParseWholeList(*text, 3, 0, 255, "fog");
    if (!rgb) return rgb.error();
    settings.fogRed = static_cast<uint8_t>((*rgb)[0]);
    settings.fogGreen = static_cast<uint8_t>((*rgb)[1]);
    settings.fogBlue = static_cast<uint8_t>((*rgb)[2]);
    return {};
}

Result<void> ReadWater(const CommandArguments& args, WorldSettings& settings) {
    const std::string* text = args.option("water");
    if (!text) return {};
    auto argb = ParseWholeList(*text, 4, 0, 255, "water");
    if (!argb) return argb.error();
    // Alpha comes first: 128, 10, 20, 30 sets alpha 128, red 10, green 20 and blue 30.
    settings.waterAlpha = static_cast<uint8_t>((*argb)[0]);
    settings.waterRed = static_cast<uint8_t>((*argb)[1]);
    settings.waterGreen = static_cast<uint8_t>((*argb)[2]);
    settings.waterBlue = static_cast<uint8_t>((*argb)[3]);
    return {};
}

// Either option may stand alone. A bad roughness returns after the level was written, so the
// caller must drop the settings on an error.
Result<void> ReadLevelAndRoughness(const CommandArguments& args, WorldSettings& settings) {
    if (const std::string* text = args.option("level")) {
        auto level = ParseWhole(*text, 0, 254, "level");
        if (!level) return level.error();
        settings.WaterLevel = static_cast<float>(*level);
    }
    if (const std::string* text = args.option("roughness")) {
        auto slider = ParseWhole(*text, 0, 100, "roughness");
        if (!slider) return slider.error();
        // Slider steps are tenths: 37 becomes 3.7.
        settings.WaterRoughness = static_cast<float>(static_cast<double>(*slider) / 10.0);
    }
    return {};
}

Result<void> ReadSky(const CommandArguments& args, WorldSettings& settings) {
    const std::string* text = args.option("sky");
    if (!text) return {};
    auto names = ParseNameList(*text, 4, "sky");
    if (!names) return names.error();
    // The loop relies on ParseNameList returning four names on success.
    for (size_t i = 0; i < 4; ++i) settings.SkyTextureNames[i] = (*names)[i];
    return {};
}
} // namespace

Result<void> World(BatchSession& session, const CommandArguments& args) {
    // Like the dialog, every field changes at once or none does.
    WorldSettings settings = session.document().Settings();
    // All four readers run, in this order, before the first result is looked at; with several bad
    // options the first in the list is reported. They share the one local copy, which reaches the
    // document only when none failed.
    for (auto read : {ReadFog(args, settings), ReadWater(args, settings), ReadLevelAndRoughness(args, settings),
                      ReadSky(args, settings)})
        if (!read) return read;
    session.document().setSettings(settings);
    return {};
}

} // namespace orvalis::editor::handlers

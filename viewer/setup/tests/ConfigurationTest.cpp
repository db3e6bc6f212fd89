/*
 * Pins how the setup choices travel between the settings store, the Configuration struct and lists
 * of overrides. Fixed cases compare ReadConfiguration and WriteConfiguration with literal values,
 * a parameterised suite feeds one raw text at a time through an INI file, and the override tests
 * hold OverrideConfiguration to the result of a trip through the store. The tests work on the
 * store that StoreFixture supplies. The gamma members are not stored, so a comparison after a read
 * has to allow for them.
 */
#include <string>

#include "StoreFixture.h"

namespace orvalis::viewer {
namespace {

using testing::StoreFixture;

class ConfigurationTest : public StoreFixture {};

TEST_F(ConfigurationTest, MissingKeysGiveTheFirstStart) {
    // Spelled out in literals instead of taken from Configuration{}, so that a changed default
    // fails here rather than moving both sides together. Designated initialisers must follow the
    // declaration order, so reordering the struct's members stops this from compiling.
    const Configuration firstStart{.Renderer = 0,
                                   .Resolution = 0,
                                   .DrawDepth = 25,
                                   .Landscape = 0,
                                   .RangeFog = 0,
                                   .HiResTextures = 0,
                                   .FSAA = 0,
                                   .VSync = 1,
                                   .TrippleBuffer = 0,
                                   .TextureBlending = 0,
                                   .RenderSky = 1,
                                   .RenderFog = 1,
                                   .FrameBufferClear = 0,
                                   .SpecularLighting = 1,
                                   .AccurateSpecularLighting = 0,
                                   .TextureFilter = 0,
                                   .SafeTextures = 0,
                                   .GammaCorrection = 0,
                                   .GammaRed = 256,
                                   .GammaGreen = 256,
                                   .GammaBlue = 256};
    EXPECT_EQ(ReadConfiguration(Store()), firstStart);
}

TEST_F(ConfigurationTest, WritesTheSeventeenKeysAsDecimalText) {
    // Each stored member gets a value other than its first-start one, so a key dropped on the way
    // reads back as the default and shows up in the final comparison.
    Configuration c;
    c.Renderer = 2;
    c.Resolution = 6;
    c.DrawDepth = 100;
    c.Landscape = 3;
    c.RangeFog = 2;
    c.HiResTextures = 1;
    c.FSAA = 1;
    c.VSync = 0;
    c.TrippleBuffer = 1;
    c.TextureBlending = 1;
    c.RenderSky = 0;
    c.RenderFog = 0;
    c.FrameBufferClear = 1;
    c.SpecularLighting = 0;
    c.AccurateSpecularLighting = 2;
    c.TextureFilter = 2;
    c.SafeTextures = 1;
    c.GammaRed = 12; // not stored
    WriteConfiguration(Store(), c);
    // Sits between the write and the checks, so that they look at what was saved and not at what
    // the writing settings object still holds.
    Reopen();

    Store().beginGroup("Configuration");
    const QStringList keys = Store().childKeys();
    // Seventeen is the twenty-one members named in the first test less the four gamma ones;
    // storing a gamma value or forgetting a key breaks the count.
    EXPECT_EQ(keys.size(), 17);
    EXPECT_EQ(Store().value("Draw Depth").toString(), "100");
    EXPECT_EQ(Store().value("Range Fog").toString(), "2");
    EXPECT_EQ(Store().value("Accurate Specular Lighting").toString(), "2");
    EXPECT_EQ(Store().value("VSYNC").toString(), "0");
    EXPECT_EQ(Store().value("TrippleBuffer").toString(), "1");
    // Groups nest in QSettings, so one left open would be put in front of the keys that
    // ReadConfiguration looks up through the same object.
    Store().endGroup();

    // GammaRed is the only gamma member moved from its default above, so it alone needs putting
    // back.
    Configuration expected = c;
    expected.GammaRed = kGammaStart; // the gamma sliders start afresh
    EXPECT_EQ(ReadConfiguration(Store()), expected);
}

// One raw text for one key and the member it must land in; the pointer to member lets a single
// test body check any int32_t field. The key is spelled as the INI file has it, with %20 for a
// blank, because the text is written past QSettings' own escaping.
struct StoredValueCase {
    const char* name;
    const char* key;
    const char* stored;
    int32_t Configuration::*member;
    int32_t expected;
};

// GoogleTest finds this through the argument's namespace and then shows the case's name in
// messages instead of the struct's bytes.
void PrintTo(const StoredValueCase& c, std::ostream* out) { *out << c.name; }

// StoreFixture already derives from GoogleTest's Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StoredValueTest : public StoreFixture, public ::testing::WithParamInterface<StoredValueCase> {};

TEST_P(StoredValueTest, FitsItsControl) {
    const StoredValueCase& p = GetParam();
    // Writing the line by hand lets a case hold text that WriteConfiguration would not produce,
    // such as "deep" or "30.5".
    WriteIni(std::string("[Configuration]\n") + p.key + "=" + p.stored + "\n");
    const Configuration c = ReadConfiguration(Store());
    EXPECT_EQ(c.*p.member, p.expected);
}

// Whole numbers for the draw depth are clamped to 10 to 100, but text that is no 32-bit whole
// number gives the default: 250 becomes 100, while 99999999999 becomes 25. Boxes and the filter
// list do not clamp; a VSYNC of 3 gives its default 1, not 2. Renderer keeps 7, since the length
// of its list is not known when the store is read.
const StoredValueCase kStoredValues[] = {
    {"DepthInRange", "Draw%20Depth", "60", &Configuration::DrawDepth, 60},
    {"DepthBelowRangeClamps", "Draw%20Depth", "3", &Configuration::DrawDepth, 10},
    {"DepthAboveRangeClamps", "Draw%20Depth", "250", &Configuration::DrawDepth, 100},
    {"DepthNegativeClamps", "Draw%20Depth", "-40", &Configuration::DrawDepth, 10},
    {"DepthNotANumber", "Draw%20Depth", "deep", &Configuration::DrawDepth, 25},
    {"DepthFraction", "Draw%20Depth", "30.5", &Configuration::DrawDepth, 25},
    {"DepthBeyond32Bits", "Draw%20Depth", "99999999999", &Configuration::DrawDepth, 25},
    {"DepthWithBlanks", "Draw%20Depth", " 40 ", &Configuration::DrawDepth, 40},
    {"RendererNegative", "Renderer", "-1", &Configuration::Renderer, 0},
    {"RendererLarge", "Renderer", "7", &Configuration::Renderer, 7},
    {"RendererEmpty", "Renderer", "", &Configuration::Renderer, 0},
    {"BoxGreyed", "VSYNC", "2", &Configuration::VSync, 2},
    {"BoxUnticked", "VSYNC", "0", &Configuration::VSync, 0},
    {"BoxOutOfRange", "VSYNC", "3", &Configuration::VSync, 1},
    {"BoxNegative", "Render%20Sky", "-1", &Configuration::RenderSky, 1},
    {"BoxText", "FSAA", "True", &Configuration::FSAA, 0},
    {"FilterAnisotropic", "Texture%20Filter", "2", &Configuration::TextureFilter, 2},
    {"FilterPastTheList", "Texture%20Filter", "3", &Configuration::TextureFilter, 0},
    {"FilterNegative", "Texture%20Filter", "-2", &Configuration::TextureFilter, 0},
};

// The names become part of the test names, so each must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Values, StoredValueTest, ::testing::ValuesIn(kStoredValues),
                         [](const auto& info) { return std::string(info.param.name); });

// Every value the window can show for every key, set in memory, gives what the same value written
// into the store and read back gives; what the overrides do not name stays as it was.
TEST_F(ConfigurationTest, OverridesInMemoryReadAsTheStoreReadsThem) {
    // These are the names as QSettings takes them, with plain blanks, unlike the %20 spelling in
    // the cases above.
    const char* keys[] = {"Renderer",
                          "Resolution",
                          "Draw Depth",
                          "Landscape",
                          "Range Fog",
                          "HiRes Textures",
                          "FSAA",
                          "VSYNC",
                          "TrippleBuffer",
                          "Texture Blending",
                          "Render Sky",
                          "Render Fog",
                          "Frame Buffer Clear",
                          "Specular Lighting",
                          "Accurate Specular Lighting",
                          "Texture Filter",
                          "Safe Textures"};
    // Members away from their defaults show whether an override keeps the rest of its starting
    // configuration or begins from a fresh one.
    Configuration start;
    start.DrawDepth = 40, start.Renderer = 3, start.RenderSky = BoxState::Greyed, start.GammaRed = 7;
    for (const char* key : keys) {
        const auto range = ConfigurationKeyRange(key);
        ASSERT_TRUE(range) << key;
        // A list without an upper end is sampled with ten values from its minimum; a bounded key
        // is walked in full, so FSAA is tried with 0, 1 and 2.
        const int32_t last = range->max == kEndOfList ? range->min + 9 : range->max;
        for (int32_t value = range->min; value <= last; ++value) {
            // The blanks check that both ways of reading trim the number alike.
            const std::string text = " " + std::to_string(value) + " ";
            auto inMemory = OverrideConfiguration(start, {{key, text}});
            ASSERT_TRUE(inMemory) << key << " " << value << ": " << inMemory.error().description;
            // Writing the whole start again wipes out the override of the previous round;
            // otherwise the last value of one key would still be stored while the next key is
            // tried.
            WriteConfiguration(Store(), start);
            Store().beginGroup(kConfigurationGroup);
            Store().setValue(key, QString::fromStdString(text));
            Store().endGroup();
            Configuration stored = ReadConfiguration(Store());
            stored.GammaRed = start.GammaRed; // never stored
            EXPECT_EQ(*inMemory, stored) << key << " " << value;
        }
    }
}

TEST_F(ConfigurationTest, OverridesStopAtTheFirstRefusal) {
    // The first pair is valid, yet the call gives only an error, so no half-changed configuration
    // comes back. Overrides are stricter than the store, where a box value of 3 quietly falls back
    // to the default.
    auto refused = OverrideConfiguration(Configuration{}, {{"Draw Depth", "60"}, {"FSAA", "3"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description, "3 for FSAA is outside 0 to 2");
    auto unknown = OverrideConfiguration(Configuration{}, {{"Depth", "60"}});
    ASSERT_FALSE(unknown);
    // The keys are listed in byte order, capitals before small letters, which is why FSAA stands
    // ahead of Frame Buffer Clear.
    EXPECT_EQ(unknown.error().description,
              "there is no key \"Depth\"; the keys are: Accurate Specular Lighting, Draw Depth, FSAA, Frame Buffer "
              "Clear, HiRes Textures, Landscape, Range Fog, Render Fog, Render Sky, Renderer, Resolution, Safe "
              "Textures, Specular Lighting, Texture Blending, Texture Filter, TrippleBuffer, VSYNC");
}

TEST_F(ConfigurationTest, ARubbishFileReadsAsTheFirstStart) {
    // The length has to be given, since a string built from the bare literal would end at the
    // first NUL. It counts 30 bytes: 2 + 3 brackets + 13 letters + 3 for the line break, equals
    // sign and line break + 2 NULs + 7.
    WriteIni(std::string("\x01\xff[[[Configuration\n=\n\0\0garbage", 30));
    const Configuration c = ReadConfiguration(Store());
    EXPECT_EQ(c.DrawDepth, 25);
    EXPECT_EQ(c.VSync, 1);
}

} // namespace
} // namespace orvalis::viewer

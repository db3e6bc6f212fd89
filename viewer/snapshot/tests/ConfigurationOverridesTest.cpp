// --set changes the named choices of a first start and nothing else, read as the store reads them.
#include <gtest/gtest.h>

#include "viewer/snapshot/ConfigurationOverrides.h"

namespace orvalis::viewer {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// DrawDepth is compared with a default Configuration, so it follows a changed default; the other
// expectations are fixed values and would fail.
TEST(ConfigurationOverrides, NoSettingsKeepTheFirstStart) {
    auto c = ApplyConfigurationSettings(Configuration{}, {});
    ASSERT_TRUE(c) << c.error().description;
    const Configuration first;
    EXPECT_EQ(c->DrawDepth, first.DrawDepth);
    EXPECT_EQ(c->VSync, BoxState::Ticked);
    EXPECT_EQ(c->RenderFog, BoxState::Ticked);
    EXPECT_EQ(c->TextureFilter, 0);
    EXPECT_EQ(c->GammaRed, kGammaStart);
}

TEST(ConfigurationOverrides, NamedKeysChangeIgnoringCase) {
    // Besides the case of the keys, the blanks around a value are ignored: " 2 " is read as 2.
    auto c = ApplyConfigurationSettings(Configuration{},
                                        Settings{{"Draw Depth", "60"}, {"render fog", "0"}, {"TEXTURE FILTER", " 2 "}});
    ASSERT_TRUE(c) << c.error().description;
    EXPECT_EQ(c->DrawDepth, 60);
    EXPECT_EQ(c->RenderFog, BoxState::Unticked);
    EXPECT_EQ(c->TextureFilter, 2);
    EXPECT_EQ(c->RenderSky, BoxState::Ticked); // untouched
}

// Renderer is refused only for being below 0 here, as its upper end depends on the device list,
// which this call is not given. RunSnapshot compares the line with that list afterwards.
TEST(ConfigurationOverrides, ValuesTheSetupWindowCannotShowAreRefused) {
    const std::pair<Settings, std::string> cases[] = {
        {{{"Draw Depth", "500"}}, "--set: 500 for Draw Depth is outside 10 to 100"},
        {{{"FSAA", "7"}}, "--set: 7 for FSAA is outside 0 to 2"},
        {{{"Texture Filter", "9"}}, "--set: 9 for Texture Filter is outside 0 to 2"},
        {{{"Renderer", "-1"}}, "--set: -1 for Renderer is not a line of its list (0 is the first)"},
    };
    for (const auto& [settings, message] : cases) {
        auto c = ApplyConfigurationSettings(Configuration{}, settings);
        ASSERT_FALSE(c) << message;
        EXPECT_EQ(c.error().description, message);
    }
    // Both upper ends belong to their ranges: 100 and 2 are taken where 500 and 7 were refused.
    auto edges = ApplyConfigurationSettings(Configuration{}, Settings{{"Draw Depth", "100"}, {"FSAA", "2"}});
    ASSERT_TRUE(edges) << edges.error().description;
    EXPECT_EQ(edges->DrawDepth, 100);
}

TEST(ConfigurationOverrides, UnknownKeysAndNonNumbersAreRefused) {
    // Case may differ but the inner blank may not, so "DrawDepth" does not match "Draw Depth".
    auto unknown = ApplyConfigurationSettings(Configuration{}, Settings{{"DrawDepth", "60"}});
    ASSERT_FALSE(unknown);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the list
    // of keys after it may grow without breaking it.
    EXPECT_EQ(unknown.error().description.rfind("--set: there is no key \"DrawDepth\"; the keys are: ", 0), 0u)
        << unknown.error().description;
    EXPECT_NE(unknown.error().description.find("Draw Depth"), std::string::npos);
    auto text = ApplyConfigurationSettings(Configuration{}, Settings{{"Draw Depth", "deep"}});
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().description.rfind("--set: \"deep\" for Draw Depth is not a whole number", 0), 0u)
        << text.error().description;
}

} // namespace
} // namespace orvalis::viewer

/*
 * Tests how the words after a batch command's name are sorted into positional words and key=value
 * options, without running the command. Each BindCase row is looked up by command name, bound with
 * BindArguments, and checked for acceptance or for the exact error text. A last test walks the
 * whole command table and checks its size, handlers and names.
 */
#include "editor/batch/BatchCommands.h"

#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"

namespace orvalis::editor {
namespace {

struct BindCase {
    const char* command;
    std::vector<std::string> words;
    const char* error; // nullptr: accepted
};

void PrintTo(const BindCase& c, std::ostream* out) {
    *out << c.command;
    for (const std::string& word : c.words) *out << ' ' << word;
}

class BindArgumentsTest : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindArgumentsTest, SortsPositionalWordsFromOptions) {
    const BindCase& c = GetParam();
    const BatchCommand* command = FindBatchCommand(c.command);
    ASSERT_NE(command, nullptr);
    auto args = BindArguments(*command, c.words);
    if (!c.error) {
        EXPECT_TRUE(args.ok()) << args.error().description;
        return;
    }
    ASSERT_FALSE(args.ok());
    EXPECT_EQ(args.error().description, c.error);
}

// A word with an equals sign can still be positional: save takes out=1.lnd as its PATH. The word
// =4 has no key before the sign, so it is reported as unexpected and not as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Commands, BindArgumentsTest,
    ::testing::Values(BindCase{"save", {"out=1.lnd"}, nullptr}, BindCase{"save", {}, "save: expected save PATH"},
                      BindCase{"save", {"a.lnd", "b.lnd"}, "save: unexpected word \"b.lnd\""},
                      BindCase{"apply", {"2", "radius=40", "iterations=3"}, nullptr},
                      BindCase{"apply", {"2", "depth=3"}, "apply: unknown option depth"},
                      BindCase{"apply", {"2", "radius=3", "radius=4"}, "apply: option radius is given twice"},
                      BindCase{"apply", {"2", "=4"}, "apply: unexpected word \"=4\""},
                      BindCase{"render-heightmap", {}, nullptr}, BindCase{"render-heightmap", {"p.png"}, nullptr},
                      BindCase{"info", {"now"}, "info: unexpected word \"now\""},
                      BindCase{"world", {"level=3", "sky=a,b,c,d"}, nullptr},
                      BindCase{"palette", {"0"}, "palette: expected palette SLOT PATH"},
                      BindCase{"erode", {"droplets=10", "talus=30", "thermal=no", "seed=4"}, nullptr}),
    [](const auto& info) {
        std::string text = info.param.command;
        for (const std::string& word : info.param.words) text += "_" + word;
        return ::orvalis::testing::NameFrom(text);
    });

TEST(BatchCommands, EveryCommandHasAHandlerAndAUniqueName) {
    const auto& table = BatchCommands();
    EXPECT_EQ(table.size(), 18u);
    for (const BatchCommand& command : table) {
        EXPECT_NE(command.run, nullptr) << command.name;
        // Comparing addresses proves the names unique: if two entries shared a name, the lookup
        // would return the same entry for both, and one of the two checks would fail.
        EXPECT_EQ(FindBatchCommand(command.name), &command);
    }
    EXPECT_EQ(FindBatchCommand("quit"), nullptr);
}

} // namespace
} // namespace orvalis::editor

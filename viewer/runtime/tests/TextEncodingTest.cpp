/*
 * Checks the conversion from UTF-8 to the Windows-1252 code page, byte for byte, with input that
 * is plain, accented, outside the page or malformed.
 */
#include "viewer/runtime/TextEncoding.h"

#include <gtest/gtest.h>

#include "shared/testing/ParamNames.h"

namespace orvalis::viewer {
namespace {

struct EncodingCase {
    const char* utf8;
    std::string expected;
};

class TextEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TextEncodingTest, ConvertsToTheEightBitCodePage) {
    EXPECT_EQ(Utf8ToWindows1252(GetParam().utf8), GetParam().expected);
}

// A character the page lacks becomes one question mark however many bytes it had, as the four-byte
// one does. A stray 0xFF, a cut-off sequence and the overlong pair C0 AF also give one each. Some
// literals are split because a hex escape takes in every hex digit after it: \x9F followed by e
// would read as one number.
INSTANTIATE_TEST_SUITE_P(Cases, TextEncodingTest,
                         ::testing::Values(EncodingCase{"Loading Height Map: hills.lnd",
                                                        "Loading Height Map: hills.lnd"},
                                           EncodingCase{"Gr\xC3\xB6\xC3\x9F"
                                                        "e",
                                                        "Gr\xF6\xDF"
                                                        "e"},
                                           EncodingCase{"\xE2\x82\xAC 5", "\x80 5"}, EncodingCase{"\xC5\xB8", "\x9F"},
                                           EncodingCase{"\xC5\x82", "?"}, EncodingCase{"\xF0\x9F\x98\x80!", "?!"},
                                           EncodingCase{"a\xFF"
                                                        "b",
                                                        "a?b"},
                                           EncodingCase{"\xC3", "?"}, EncodingCase{"\xC0\xAF", "?"}),
                         [](const auto& info) { return ::orvalis::testing::NameFrom(info.param.utf8); });

} // namespace
} // namespace orvalis::viewer

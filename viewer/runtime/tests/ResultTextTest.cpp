/*
 * Checks which text an error number gets. Runtime error numbers are looked up with
 * RuntimeErrorText, and clsDebug must prefer that text over the one from the registered graphics
 * callback. Numbers for which RuntimeErrorText is empty fall through to the callback. One table of
 * runtime errors drives both parameterised tests.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "viewer/runtime/ResultText.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/tests/TempFolder.h"

namespace orvalis::viewer {
namespace {

struct NamedError {
    int32_t number;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in NamedError's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const NamedError& e, std::ostream* os) { *os << e.number << " " << e.text; }

class ResultTextTest : public ::testing::TestWithParam<NamedError> {};

TEST_P(ResultTextTest, RuntimeNumbersHaveTheirDescription) {
    EXPECT_EQ(RuntimeErrorText(GetParam().number), GetParam().text);
}

TEST_P(ResultTextTest, ErrorLinesOfTheEngineNameTheRuntimeError) {
    testing::TempFolder folder;
    clsDebug debug(folder.path());
    // The render layer registers its own table, which knows only graphics results.
    debug.SetDirect3DErrorText([](int32_t) { return std::string("Unknown error"); });
    EXPECT_EQ(debug.Direct3DError(GetParam().number), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ResultTextTest,
    ::testing::Values(NamedError{9, "Subscript out of range"}, NamedError{52, "Bad file name or number"},
                      NamedError{53, "File not found"}, NamedError{75, "Path/File access error"},
                      NamedError{76, "Path not found"}, NamedError{6, "Overflow"}, NamedError{11, "Division by zero"},
                      NamedError{7, "Out of memory"}, NamedError{91, "Object variable or With block variable not set"},
                      NamedError{321, "Invalid file format"}),
    [](const ::testing::TestParamInfo<NamedError>& info) { return "Error" + std::to_string(info.param.number); });

TEST(ResultTextFallback, GraphicsResultsKeepTheRegisteredText) {
    testing::TempFolder folder;
    clsDebug debug(folder.path());
    // The callback puts the code in its answer, which shows that the number reaches it unchanged,
    // zero and negative values included.
    debug.SetDirect3DErrorText([](int32_t code) { return "device " + std::to_string(code); });
    EXPECT_EQ(debug.Direct3DError(0), "device 0");
    EXPECT_EQ(debug.Direct3DError(-2005530516), "device -2005530516");
    EXPECT_EQ(RuntimeErrorText(0), "");
    EXPECT_EQ(RuntimeErrorText(-2005530516), "");
}

} // namespace
} // namespace orvalis::viewer

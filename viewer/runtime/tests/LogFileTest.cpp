/*
 * Runs clsDebug against a temporary folder and compares the exact bytes of Log.txt, including line
 * ends and the code page. The fixture supplies a fixed date text and counts how often the event
 * hook runs, so the results do not depend on the clock.
 */
#include <gtest/gtest.h>

#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/tests/TempFolder.h"

namespace orvalis::viewer {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

const std::string kRule = "#===========================================#";

class LogFileTest : public ::testing::Test {
  protected:
    clsDebug MakeDebug() {
        DebugHooks hooks;
        hooks.localDateTimeText = [] { return std::string("20/12/2026 23:35"); };
        // The hook captures the fixture, so a debug object made here must not outlive the test.
        hooks.processEvents = [this] { ++eventPasses; };
        return clsDebug(folder.path(), hooks);
    }
    std::string Log() const { return ReadBytes(folder.path() / "Log.txt"); }

    TempFolder folder;
    int eventPasses = 0;
};

// Expected bytes of one open, write and close cycle; the blank line before the text comes from
// WriteToLog with an empty string.
std::string OneCycle(const std::string& line) {
    return "  \r\n" + kRule + "\r\nOrvalis Log file, opened:  20/12/2026 23:35\r\n\r\n" + line + "\r\n" + kRule +
           "\r\n   \r\n";
}

TEST_F(LogFileTest, TwoCyclesAppendBannersLinesAndAnEmptyLine) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // letter e is one. The UTF-8 pairs become the single bytes F6 and DF, and the three-byte euro
    // sign becomes 80.
    for (const char* line : {"Generating Maths Lookup tables", "Gr\xC3\xB6\xC3\x9F"
                                                               "e \xE2\x82\xAC"}) {
        clsDebug debug = MakeDebug(); // a fresh debug object per cycle, as the viewer makes one
        debug.INITLOGFILE();
        debug.WriteToLog("");
        debug.WriteToLog(line);
        debug.CLOSELOGFILE();
    }
    EXPECT_EQ(Log(), OneCycle("Generating Maths Lookup tables") + OneCycle("Gr\xF6\xDF"
                                                                           "e \x80"));
    // Each cycle makes four calls, two direct and two from CLOSELOGFILE.
    EXPECT_EQ(eventPasses, 8); // every WriteToLog, the closing banner's two included; not the opening banner
}

TEST_F(LogFileTest, LinesBeforeTheBannerAndEarlierRunsAreKept) {
    { std::ofstream(folder.path() / "Log.txt", std::ios::binary) << "old run\r\n"; }
    clsDebug debug = MakeDebug();
    debug.WriteToLog("probe failed");
    debug.INITLOGFILE();
    EXPECT_EQ(Log(),
              "old run\r\nprobe failed\r\n  \r\n" + kRule + "\r\nOrvalis Log file, opened:  20/12/2026 23:35\r\n");
}

TEST_F(LogFileTest, EventHookRunsAfterTheLineIsOnDiskAndMayLogItself) {
    DebugHooks hooks;
    hooks.localDateTimeText = [] { return std::string("now"); };
    std::string seenByHook;
    bool nested = false;
    // The hook needs the debug object, which can only be built once the hook exists, so it goes
    // through a pointer set afterwards.
    clsDebug* self = nullptr;
    hooks.processEvents = [&] {
        seenByHook = Log();
        // The nested write runs the hook again, and this flag stops it from recursing without end.
        if (!nested) {
            nested = true;
            self->WriteToLog("from a key handler");
        }
    };
    clsDebug debug(folder.path(), hooks);
    self = &debug;
    debug.WriteToLog("loading");
    EXPECT_EQ(Log(), "loading\r\nfrom a key handler\r\n");
    // The inner hook pass runs last and overwrites the text seen by the outer one, so both lines
    // are expected here.
    EXPECT_EQ(seenByHook, Log());
}

TEST_F(LogFileTest, UnwritableFolderRaisesTheFileAccessError) {
    // The subfolder is never created, so opening the log inside it has to fail.
    clsDebug debug(folder.path() / "missing");
    try {
        debug.WriteToLog("x");
        FAIL() << "no error raised";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.error().number, ErrorNumber::PathFileAccessError);
        EXPECT_EQ(e.error().description, "Path/File access error");
    }
}

TEST_F(LogFileTest, Direct3DErrorUsesTheRegisteredTextFunction) {
    clsDebug debug(folder.path());
    // The negative number is the signed reading of 0x8876086C. It has no runtime error text and no
    // function is registered yet, so the hexadecimal fallback answers.
    EXPECT_EQ(debug.Direct3DError(-2005530516), "Graphics result 0x8876086C");
    debug.SetDirect3DErrorText([](int32_t code) { return "D3DERR " + std::to_string(code); });
    EXPECT_EQ(debug.Direct3DError(0), "D3DERR 0");
}

} // namespace
} // namespace orvalis::viewer

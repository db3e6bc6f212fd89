/*
 * Checks the section profiler's timings, statistics and report lines against a counter that moves
 * only on request, so durations are known and no test has to wait. Tests time sections mostly
 * through Time, then read a slot with Sample or compare the lines CloseProfiler returns.
 * Contributions are measured against slot 0. The fixture's counter is shared, so its ticks carry
 * on from one profiler to the next within a test.
 */
#include "viewer/runtime/Profiler.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "viewer/runtime/RuntimeError.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/runtime/tests/TempFolder.h"

namespace orvalis::viewer {
namespace {

// A counter of 10,000,000 ticks per second that only moves when told: 10,000 ticks are 1 ms.
class FakeCounter {
  public:
    ProfilerClock Clock() {
        // The first lambda keeps this object's address, so the counter must stay in place and
        // outlive each profiler that reads it.
        return {[this] { return ticks; }, [] { return int64_t{10'000'000}; }};
    }
    void AdvanceMilliseconds(double ms) { ticks += static_cast<int64_t>(ms * 10000.0); }
    int64_t ticks = 0;
};

class ProfilerTest : public ::testing::Test {
  protected:
    void Time(SectionProfiler& p, int32_t slot, const std::string& name, double ms) {
        p.BeginProfiler(slot, name);
        counter.AdvanceMilliseconds(ms);
        p.EndProfiler(slot);
    }
    FakeCounter counter;
};

// Built by appending: GCC 12 warns falsely about "literal" + std::string temporaries.
std::string SlotName(int slot) {
    std::string name = "S";
    name += std::to_string(slot);
    return name;
}

const std::string kRule = " {-------------------------------------------------}";

std::vector<std::string> Header() {
    return {"", kRule, "  Profile Taken from Session finishing: 20/12/2026 23:50", " ",
            "Top 25 Samples (Contribution):"};
}

// Slots run from 0 to 99, so 150 lands in 99 and -3 in 0.
TEST_F(ProfilerTest, SlotNumbersAreClampedToTheTable) {
    struct Case {
        int32_t given, used;
    };
    for (const Case c : {Case{150, 99}, Case{100, 99}, Case{99, 99}, Case{-3, 0}, Case{0, 0}, Case{42, 42}}) {
        SectionProfiler p(counter.Clock());
        Time(p, c.given, "section", 2.0);
        EXPECT_EQ(p.Sample(c.used).name, "section") << c.given;
        EXPECT_EQ(p.Sample(c.used).storedCount, 1) << c.given;
        EXPECT_FLOAT_EQ(p.Sample(c.used).durations[0], 2.0f) << c.given;
    }
}

// With no start stamp the slot's start is 0, so 50,000 ticks read as 5 ms. The call count stays 0
// because BeginProfiler does the counting.
TEST_F(ProfilerTest, EndWithoutBeginMeasuresFromZero) {
    SectionProfiler p(counter.Clock());
    counter.AdvanceMilliseconds(5.0);
    p.EndProfiler(7);
    EXPECT_FLOAT_EQ(p.Sample(7).durations[0], 5.0f);
    EXPECT_EQ(p.Sample(7).callCount, 0);
}

// The unfinished call still counts as 1.00 per frame, while lowest keeps the 999 set by
// InitialiseProfiler. The (5) fits a place in a ranking where the unused slots 1 to 4 tie with it
// at zero and come first.
TEST_F(ProfilerTest, SlotBegunButNeverEndedIsReportedWithEmptyStatistics) {
    SectionProfiler p(counter.Clock());
    p.InitialiseProfiler();
    p.ResetCallsPerFrame();
    Time(p, 0, "Frame", 20.0);
    p.BeginProfiler(5, "Never");
    std::vector<std::string> expected = Header();
    expected.insert(
        expected.end(),
        {"(0) Frame  [100.00%]", "(5) Never  [0.00%]", " ", "Frame",
         "   Average Processing Time (Single Call): 20.00000ms", "   Lowest Processing Time (Single Call): 20.00000ms",
         "   Highest Processing Time (Single Call): 20.00000ms", "   Per-Frame Processing Time: 20.00ms",
         "   Contribution: 100.00%", "   Average Number of Calls Per Frame: 1.00", "Never",
         "   Average Processing Time (Single Call): 0.00000ms", "   Lowest Processing Time (Single Call): 999.00000ms",
         "   Highest Processing Time (Single Call): 0.00000ms", "   Per-Frame Processing Time: 0.00ms",
         "   Contribution: 0.00%", "   Average Number of Calls Per Frame: 1.00", kRule, ""});
    EXPECT_EQ(p.CloseProfiler("20/12/2026 23:50"), expected);
}

TEST_F(ProfilerTest, LowestStaysAtItsStartValue) {
    struct Case {
        bool initialised;
        double ms;
        float lowest;
    };
    // Lowest changes only for a duration below it. From the initialised 999, 1200 ms leaves it
    // alone and 0.25 ms replaces it. Without InitialiseProfiler it starts at 0, which 3 ms cannot
    // undercut.
    for (const Case c : {Case{true, 1200.0, 999.0f}, Case{false, 3.0, 0.0f}, Case{true, 0.25, 0.25f}}) {
        SectionProfiler p(counter.Clock());
        if (c.initialised) p.InitialiseProfiler();
        Time(p, 3, "s", c.ms);
        EXPECT_FLOAT_EQ(p.Sample(3).lowest, c.lowest) << c.ms;
    }
}

TEST_F(ProfilerTest, ThousandAndOneCallsWrapTheRingAndSumRoundedTotals) {
    SectionProfiler p(counter.Clock());
    p.InitialiseProfiler();
    p.ResetCallsPerFrame();
    for (int call = 0; call < 1000; ++call) Time(p, 0, "Frame", 1.5);
    Time(p, 0, "Frame", 10.5); // overwrites ring entry 0
    p.CloseProfiler("now");
    const ProfileSample& s = p.Sample(0);
    // The ring has 1,000 entries, so call 1,001 replaces entry 0 and leaves nextSlot at 1, while
    // callCount goes on past the ring's size.
    EXPECT_EQ(s.nextSlot, 1);
    EXPECT_EQ(s.storedCount, 999);
    EXPECT_EQ(s.callCount, 1001);
    // 10.5 rounds to 10, then each 1.5 lifts the even total to the next even number: 10 + 999 × 2.
    EXPECT_FLOAT_EQ(s.average, static_cast<float>(2008.0 / 999.0));
    EXPECT_FLOAT_EQ(s.lowest, 1.5f);
    EXPECT_FLOAT_EQ(s.highest, 10.5f);
}

TEST_F(ProfilerTest, DurationsBelowAMillisecondAverageToZero) {
    SectionProfiler p(counter.Clock());
    p.ResetCallsPerFrame();
    // The running total is rounded after each addition, so 0 + 0.25 falls back to 0 ten times
    // over. Highest takes the unrounded duration.
    for (int call = 0; call < 10; ++call) Time(p, 0, "Frame", 0.25);
    p.CloseProfiler("now");
    EXPECT_EQ(p.Sample(0).average, 0.0f);
    EXPECT_FLOAT_EQ(p.Sample(0).highest, 0.25f);
}

TEST_F(ProfilerTest, RankingListsTwentyFiveOfThirtySlotsButEverySection) {
    SectionProfiler p(counter.Clock());
    p.ResetCallsPerFrame();
    Time(p, 0, "S0", 100.0);
    // Slot n takes n + 1 ms against 100 ms in slot 0, a contribution of n + 1 percent. S0 and then
    // S29 down to S6 fill the 25 ranked lines.
    for (int slot = 1; slot < 30; ++slot) Time(p, slot, SlotName(slot), slot + 1.0);
    const std::vector<std::string> lines = p.CloseProfiler("20/12/2026 23:50");
    // The sum is header, ranking, blank line, seven lines per section and two closing lines, 243
    // in all. ASSERT ends the test on a mismatch because the indexing below relies on that length.
    ASSERT_EQ(lines.size(), 5u + 25u + 1u + 30u * 7u + 2u);
    EXPECT_EQ(lines[5], "(0) S0  [100.00%]");
    EXPECT_EQ(lines[6], "(1) S29  [30.00%]");
    EXPECT_EQ(lines[29], "(24) S6  [7.00%]");
    EXPECT_EQ(lines[30], " ");
    for (int slot = 0; slot < 30; ++slot) EXPECT_EQ(lines[31 + 7 * slot], SlotName(slot));
}

TEST_F(ProfilerTest, EqualContributionsKeepSlotOrder) {
    SectionProfiler p(counter.Clock());
    p.ResetCallsPerFrame();
    Time(p, 0, "Frame", 10.0);
    // Slot 2 is timed before slot 1, so the expected lines show that ties go by slot number and
    // not by time of use.
    Time(p, 2, "B", 4.0);
    Time(p, 1, "A", 4.0);
    const std::vector<std::string> lines = p.CloseProfiler("now");
    EXPECT_EQ(lines[6], "(1) A  [40.00%]");
    EXPECT_EQ(lines[7], "(2) B  [40.00%]");
}

TEST_F(ProfilerTest, EmptyReportHasOnlyTheFrame) {
    SectionProfiler p(counter.Clock());
    std::vector<std::string> expected = Header();
    expected.insert(expected.end(), {" ", kRule, ""});
    EXPECT_EQ(p.CloseProfiler("20/12/2026 23:50"), expected);
}

TEST_F(ProfilerTest, NonFiniteValuesArePrintedAsWords) {
    SectionProfiler p(counter.Clock()); // no frame was ever counted
    // One call over zero frames gives infinity. With a single ranked line, the section's name is
    // at index 7 and its figures start at index 8.
    Time(p, 0, "Frame", 20.0);
    const std::vector<std::string> lines = p.CloseProfiler("now");
    EXPECT_EQ(lines[5], "(0) Frame  [Infinity%]");
    EXPECT_EQ(lines[11], "   Per-Frame Processing Time: Infinityms");
    EXPECT_EQ(lines[12], "   Contribution: Infinity%");
    EXPECT_EQ(lines[13], "   Average Number of Calls Per Frame: Infinity");

    SectionProfiler q(counter.Clock()); // the reference slot never timed
    q.ResetCallsPerFrame();
    Time(q, 4, "Part", 3.0);
    q.BeginProfiler(6, "Idle");
    const std::vector<std::string> report = q.CloseProfiler("now");
    auto has = [&](const std::string& line) { return std::find(report.begin(), report.end(), line) != report.end(); };
    EXPECT_TRUE(has("   Contribution: Infinity%")); // 3 ms over a reference of 0
    EXPECT_TRUE(has("   Contribution: NaN%"));      // 0 ms over a reference of 0
}

TEST_F(ProfilerTest, RunningTotalBeyondThirtyTwoBitsIsAnOverflow) {
    SectionProfiler p(counter.Clock());
    // 3e9 ms is above 2,147,483,647, the largest signed 32-bit number. EndProfiler stands outside
    // the try block, so the error has to come from CloseProfiler.
    counter.AdvanceMilliseconds(3e9);
    p.EndProfiler(0);
    try {
        p.CloseProfiler("now");
        FAIL() << "no error raised";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.error().number, ErrorNumber::Overflow);
    }
}

TEST_F(ProfilerTest, CloseProfilerAppendsTheReportWithLineEnds) {
    testing::TempFolder folder;
    DebugHooks hooks;
    hooks.localDateTimeText = [] { return std::string("20/12/2026 23:50"); };
    hooks.clock = counter.Clock();
    clsDebug debug(folder.path(), hooks);
    // Two calls must leave two whole reports. The file is read while debug still exists, so the
    // text has to be in it when each call returns.
    debug.CloseProfiler();
    debug.CloseProfiler();
    const std::string report = "\r\n" + kRule +
                               "\r\n  Profile Taken from Session finishing: 20/12/2026 23:50\r\n \r\n" +
                               "Top 25 Samples (Contribution):\r\n \r\n" + kRule + "\r\n\r\n";
    EXPECT_EQ(testing::ReadBytes(folder.path() / "Profiler.txt"), report + report);
}

} // namespace
} // namespace orvalis::viewer

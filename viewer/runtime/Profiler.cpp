/*
 * Times named code sections and turns the timings into a ranked text report. BeginProfiler stores
 * a start reading in a slot, and EndProfiler turns the elapsed ticks into milliseconds and puts
 * them in that slot's ring. CloseProfiler then averages, compares and ranks the slots, each stage
 * reading what the one before it wrote. InitialiseProfiler has to run before the first timing, or
 * the lowest times stay at zero.
 */
#include "viewer/runtime/Profiler.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "shared/Numeric.h"
#include "viewer/runtime/NumberFormat.h"
#include "viewer/runtime/RuntimeError.h"

namespace orvalis::viewer {

ProfilerClock ProfilerClock::Monotonic() {
    return {[] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                // Nanoseconds divided by 100 give ticks of 100 ns, which is what the fixed rate of
                // 10,000,000 per second below relies on; changing one means changing the other.
                return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100);
            },
            [] { return int64_t{10'000'000}; }};
}

SectionProfiler::SectionProfiler(ProfilerClock clock) : clock_(std::move(clock)), samples_(kProfilerSlots) {}

// Out-of-range slots share the edge slots instead of failing: 150 lands in slot 99 and -3 in slot
// 0, mixing with whatever is timed there.
int32_t SectionProfiler::ClampSlot(int32_t slot) { return slot > 99 ? 99 : slot < 0 ? 0 : slot; }

void SectionProfiler::InitialiseProfiler() {
    // A high starting value lets the first shorter duration replace it; from the default of 0 no
    // positive duration could ever be lower.
    for (auto& sample : samples_) sample.lowest = 999.0f;
}

void SectionProfiler::ResetCallsPerFrame() {
    // Adds a frame to every slot and leaves callCount alone, so calls per frame is a ratio over
    // the whole session.
    for (auto& sample : samples_) sample.frameCount += 1;
}

void SectionProfiler::BeginProfiler(int32_t slot, const std::string& name) {
    ProfileSample& sample = samples_[ClampSlot(slot)];
    sample.name.assign(name);
    // The division is done in double and narrowed only when stored, so the start loses fine detail
    // as the counter grows. EndProfiler multiplies by the same 10,000 to get back to ticks.
    sample.startReading = static_cast<float>(static_cast<double>(clock_.counter()) / 10000.0);
    sample.callCount += 1;
}

void SectionProfiler::EndProfiler(int32_t slot) {
    ProfileSample& sample = samples_[ClampSlot(slot)];
    const auto frequency = static_cast<double>(clock_.frequency());
    const int64_t counter = clock_.counter();
    // With a rate of 10,000,000, a start at tick 50,000 is stored as 5.0 and restored to 50,000;
    // an end at 75,000 then gives 25,000 / 10,000,000 * 1000 = 2.5 ms.
    const auto start = static_cast<int64_t>(std::nearbyint(static_cast<double>(sample.startReading) * 10000.0));
    const auto duration = static_cast<float>(static_cast<double>(counter - start) / frequency * 1000.0);
    sample.durations[sample.nextSlot] = duration;
    if (duration > sample.highest) sample.highest = duration;
    if (duration < sample.lowest) sample.lowest = duration;
    sample.nextSlot += 1;
    sample.storedCount += 1;
    // The cap is 999, not 1000, because ComputeAverages also reads the entry at index storedCount,
    // which must stay inside the ring. The write position still uses all 1000 entries, wrapping
    // from 999 to 0.
    if (sample.storedCount > 999) sample.storedCount = 999;
    if (sample.nextSlot > 999) sample.nextSlot = 0;
}

namespace {
// The running total is a 32-bit whole number of milliseconds, rounded after every addition.
int32_t AddRounded(int32_t total, float duration) {
    // Halves go to the even number in the default rounding mode: 0 + 2.5 becomes 2, then 2 + 1.4
    // becomes 3.
    const double sum = std::nearbyint(static_cast<double>(total) + static_cast<double>(duration));
    // Written as a negated range test so that NaN, which fails both comparisons, also raises the
    // error instead of reaching the cast.
    if (!(sum >= std::numeric_limits<int32_t>::min() && sum <= std::numeric_limits<int32_t>::max()))
        throw RuntimeError(ErrorNumber::Overflow, "Overflow");
    return static_cast<int32_t>(sum);
}
} // namespace

void SectionProfiler::ComputeAverages() {
    for (auto& sample : samples_) {
        // Slots without a finished timing keep their average and avoid a division by zero.
        if (sample.storedCount < 1) continue;
        int32_t total = 0;
        // Includes index storedCount itself, one entry beyond the count.
        for (int32_t j = 0; j <= sample.storedCount; ++j) total = AddRounded(total, sample.durations[j]);
        sample.average = static_cast<float>(static_cast<double>(total) / sample.storedCount);
    }
}

void SectionProfiler::ComputeContributions() {
    // Slot 0 is the yardstick: its average for a single call counts as 100%. If that is 20 ms, a
    // section averaging 5 ms at two calls per frame contributes 2 * 5 / 20 * 100 = 50%.
    const double reference = samples_[0].average;
    for (auto& sample : samples_) {
        const double callsPerFrame = static_cast<double>(sample.callCount) / sample.frameCount;
        sample.contribution = static_cast<float>(callsPerFrame * sample.average / reference * 100.0);
    }
}

// Rebuilds the ranking from the samples, then bubble-sorts it from highest to lowest contribution.
void SectionProfiler::RankSamples() {
    for (int i = 0; i < kProfilerSlots; ++i) ranking_[i] = {samples_[i].name, samples_[i].contribution};
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < kProfilerSlots; ++i) {
            // The strict comparison keeps equal entries in slot order and lets the loop end; it is
            // also false for NaN, so such entries are never swapped.
            if (ranking_[i + 1].contribution > ranking_[i].contribution) {
                std::swap(ranking_[i], ranking_[i + 1]);
                swapped = true;
            }
        }
    }
}

std::vector<std::string> SectionProfiler::CloseProfiler(const std::string& dateTimeText) {
    ComputeAverages();
    ComputeContributions();
    RankSamples();
    return ReportLines(dateTimeText);
}

namespace {
void AppendSampleSection(std::vector<std::string>& lines, const ProfileSample& s) {
    const double callsPerFrame = static_cast<double>(s.callCount) / s.frameCount;
    lines.push_back(s.name);
    lines.push_back("   Average Processing Time (Single Call): " + FormatFixed(s.average, 1, 5) + "ms");
    lines.push_back("   Lowest Processing Time (Single Call): " + FormatFixed(s.lowest, 1, 5) + "ms");
    lines.push_back("   Highest Processing Time (Single Call): " + FormatFixed(s.highest, 1, 5) + "ms");
    lines.push_back("   Per-Frame Processing Time: " + FormatFixed(callsPerFrame * s.average, 1, 2) + "ms");
    lines.push_back("   Contribution: " + FormatFixed(s.contribution, 1, 2) + "%");
    lines.push_back("   Average Number of Calls Per Frame: " + FormatFixed(callsPerFrame, 1, 2));
}
} // namespace

std::vector<std::string> SectionProfiler::ReportLines(const std::string& dateTimeText) const {
    const std::string rule = " {-------------------------------------------------}";
    std::vector<std::string> lines{"", rule, "  Profile Taken from Session finishing: " + dateTimeText, " ",
                                   "Top 25 Samples (Contribution):"};
    for (int p = 0; p < 25; ++p) {
        const RankedSample& ranked = ranking_[p];
        // Skipped entries still use up their rank, so the printed numbers start at 0 and can have
        // gaps.
        if (ranked.name.empty()) continue;
        // Appended piece by piece: GCC 12 warns falsely about "literal" + std::string temporaries.
        std::string line = "(";
        line += std::to_string(p);
        line += ") " + ranked.name + "  [" + FormatFixed(ranked.contribution, 1, 2) + "%]";
        lines.push_back(std::move(line));
    }
    lines.push_back(" ");
    // The detail sections follow slot order and cover every named slot, not just the ranked 25.
    for (const auto& sample : samples_)
        if (!sample.name.empty()) AppendSampleSection(lines, sample);
    lines.push_back(rule);
    lines.push_back("");
    return lines;
}

} // namespace orvalis::viewer

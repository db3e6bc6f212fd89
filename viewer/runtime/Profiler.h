#pragma once
// Section profiler: 100 fixed slots timed with a high-resolution counter, each keeping a ring of its
// last 1000 durations, and the ranked text report made from them. Nothing is allocated per call.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvalis::viewer {

inline constexpr int kProfilerSlots = 100;
inline constexpr int kProfilerRing = 1000;

// The counter and its rate; tests inject fixed readings. The default counts 10,000,000 ticks per
// second from the monotonic clock.
struct ProfilerClock {
    std::function<int64_t()> counter;
    std::function<int64_t()> frequency;
    static ProfilerClock Monotonic();
};

struct ProfileSample {
    std::string name;
    float startReading = 0.0f; // counter ÷ 10,000, deliberately narrowed to 32 bits
    int32_t nextSlot = 0;
    int32_t storedCount = 0;                      // stays at 999 once the ring is full
    std::array<float, kProfilerRing> durations{}; // milliseconds
    float average = 0.0f;
    float lowest = 0.0f;
    float highest = 0.0f;
    float contribution = 0.0f;
    int32_t frameCount = 0;
    int32_t callCount = 0;
};

struct RankedSample {
    std::string name;
    float contribution = 0.0f;
};

class SectionProfiler {
  public:
    explicit SectionProfiler(ProfilerClock clock = ProfilerClock::Monotonic());

    void InitialiseProfiler();
    void ResetCallsPerFrame();
    void BeginProfiler(int32_t slot, const std::string& name);
    void EndProfiler(int32_t slot);
    // Averages, contributions and ranking, then the report's lines (without line ends). Values
    // that are not finite (no frame counted, slot 0 never timed) print as "NaN", "Infinity" or
    // "-Infinity" in place of the number.
    // Throws RuntimeError (ErrorNumber::Overflow, "Overflow") when a running total leaves the 32-bit range.
    std::vector<std::string> CloseProfiler(const std::string& dateTimeText);

    const ProfileSample& Sample(int32_t slot) const { return samples_[ClampSlot(slot)]; }
    const std::array<RankedSample, kProfilerSlots>& Ranking() const { return ranking_; }
    static int32_t ClampSlot(int32_t slot);

  private:
    void ComputeAverages();
    void ComputeContributions();
    void RankSamples();
    std::vector<std::string> ReportLines(const std::string& dateTimeText) const;

    ProfilerClock clock_;
    std::vector<ProfileSample> samples_;
    std::array<RankedSample, kProfilerSlots> ranking_;
};

} // namespace orvalis::viewer

#pragma once
// Counts the bytes the program holds through operator new, so a test can state how much memory an
// operation needed at its peak. Link AllocationCounter.cpp into the test binary (it replaces the
// global operator new and delete); sanitizer builds bring their own allocator and count nothing.
#include <cstddef>

namespace orvalis::testing {

// False when the replacement allocator is not in this build (sanitizers).
bool AllocationCountingAvailable();

// The highest number of bytes held at once since construction, above what was held then.
class AllocationPeak {
  public:
    AllocationPeak();
    std::size_t bytes() const;

  private:
    std::size_t base_;
};

// Bytes held right now.
std::size_t AllocatedBytes();

} // namespace orvalis::testing

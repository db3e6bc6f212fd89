#pragma once
// The process's resident memory as Linux reports it, for tests whose memory lives partly outside
// operator new (a GL driver's buffers and textures, a toolkit's own allocations).
#include <cstddef>
#include <fstream>
#include <string>

namespace orvalis::testing {

// A value of /proc/self/status given in kB ("VmRSS", "VmHWM"), in bytes; 0 when it is not there.
inline std::size_t ProcessStatusBytes(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = key + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::stoul(line.substr(prefix.size())) * 1024;
    return 0;
}

// Measures how far the peak resident size rises above the resident size at construction.
class ResidentPeak {
  public:
    ResidentPeak() {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from the current size
        base_ = ProcessStatusBytes("VmRSS");
    }
    std::size_t bytes() const {
        const std::size_t peak = ProcessStatusBytes("VmHWM");
        return peak > base_ ? peak - base_ : 0;
    }

  private:
    std::size_t base_ = 0;
};

} // namespace orvalis::testing

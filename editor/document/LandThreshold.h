#pragma once
// The lowest land height of one water level: the land test "height / 10 > level / 5" as a single
// comparison. The division is monotonic in the height, so the test holds exactly from that
// height upwards.
#include <optional>

namespace orvalis::editor {

class LandThreshold {
  public:
    explicit LandThreshold(float waterLevel);
    // Same answer as IsLand(height, waterLevel) for every float, not-a-number included.
    bool operator()(float height) const { return lowest_ && height >= *lowest_; }
    // The lowest height that is land; empty when none is.
    std::optional<float> lowest() const { return lowest_; }

  private:
    std::optional<float> lowest_; // empty when no height is land
};

} // namespace orvalis::editor

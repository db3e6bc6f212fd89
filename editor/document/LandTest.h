#pragma once
// The land test "height / 10 > level / 5" for one water level, as a single comparison: the
// division is monotonic in the height, so the test holds exactly from one lowest height upwards.
#include <optional>

namespace orvalis::editor {

class LandTest {
  public:
    explicit LandTest(float waterLevel);
    // Same answer as IsLand(height, waterLevel) for every float, not-a-number included.
    bool operator()(float height) const { return lowest_ && height >= *lowest_; }

  private:
    std::optional<float> lowest_; // empty when no height is land
};

} // namespace orvalis::editor

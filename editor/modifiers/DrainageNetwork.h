#pragma once
// Where water runs on a height field: depressions filled so that every cell drains (priority
// flood), each cell's receiver the neighbour of steepest descent (D8), an order of the cells in
// which every receiver comes before the cells draining into it, and the drainage area of each cell.
// Outlets (the field's border and the cells marked as sea) drain to themselves.
#include <cstdint>
#include <span>
#include <vector>

namespace orvalis::editor::detail {

class DrainageNetwork {
  public:
    // `outlet`: kCells flags, non-zero where water leaves the land. Border cells are outlets always.
    explicit DrainageNetwork(std::span<const uint8_t> outlet);

    // Raises every cell that lies in a depression just above the cell it spills over, so that each
    // cell that is not an outlet has a strictly lower neighbour. Outlets keep their heights.
    void fillDepressions(std::span<float> heights);

    // Receivers, order and areas of the heights as they are; expects them filled.
    void route(std::span<const float> heights);

    bool isOutlet(int cell) const { return outlet_[size_t(cell)] != 0; }
    std::span<const int32_t> receivers() const { return receiver_; }
    // Outlets first; every cell after its receiver.
    std::span<const int32_t> order() const { return order_; }
    // Cells (counting itself) that drain through each cell.
    std::span<const float> areas() const { return area_; }
    // 1 to a straight neighbour, √2 to a diagonal one, 1 for an outlet.
    float receiverDistance(int cell) const;

  private:
    std::vector<uint8_t> outlet_;
    std::vector<int32_t> receiver_;
    std::vector<int32_t> order_;
    std::vector<float> area_;
    // Working space kept from call to call.
    std::vector<int32_t> donorStart_, donors_;
    std::vector<uint8_t> done_;
    std::vector<uint64_t> heap_;
    std::vector<int32_t> pit_;
};

} // namespace orvalis::editor::detail

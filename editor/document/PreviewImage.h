#pragma once
// The 500 × 500 preview as the window shows it: pixel (x, y) is cell (x, y), plus the object markers.
#include <cstdint>
#include <vector>

#include "editor/document/Landscape.h"

namespace orvalis::editor {

struct PreviewMarker {
    float x = 0.0f;
    float y = 0.0f;
};

class PreviewImage {
  public:
    PreviewImage() : pixels_(kCells, 0) {}

    // 0x00RRGGBB, element x + 500·y.
    uint32_t pixel(int x, int y) const { return pixels_[CellIndex(x, y)]; }
    void setPixel(int x, int y, uint32_t rgb) { pixels_[CellIndex(x, y)] = rgb; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }

    const std::vector<PreviewMarker>& markers() const { return markers_; }
    void setMarkers(std::vector<PreviewMarker> markers) { markers_ = std::move(markers); }

  private:
    std::vector<uint32_t> pixels_;
    std::vector<PreviewMarker> markers_;
};

// Colour of one normalised height: water blends towards blue, land is grey.
uint32_t PreviewColour(float height, float waterLevel);

} // namespace orvalis::editor

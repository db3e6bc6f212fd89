#pragma once
// One palette picture as the synthesis samples it: its natural size and its pixels as
// 0x00BBGGRR colours. A slot without a picture is a 153 × 177 surface of the slot's plain colour.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QImage;

namespace orvalis::editor {

inline constexpr int kPaletteSlots = 6;
inline constexpr int kPlainSurfaceWidth = 153;
inline constexpr int kPlainSurfaceHeight = 177;

// Plain colours of slots 0..5 (0x00BBGGRR).
extern const std::array<uint32_t, kPaletteSlots> kPlainSlotColours;

class PaletteSurface {
  public:
    static PaletteSurface Plain(uint32_t colour);
    static PaletteSurface FromImage(const QImage& image); // throws for a null image
    // The picture at `path` decoded at its natural size; nothing when it is missing, unreadable,
    // not a regular file, or claims more pixels than it holds.
    static std::optional<PaletteSurface> Load(const std::string& path);
    // What slot `slot` shows for `path`: the plain surface when the path is empty.
    static std::optional<PaletteSurface> ForSlot(int slot, const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    // (x, y) inside 0..width-1, 0..height-1.
    uint32_t pixel(int x, int y) const { return colours_[size_t(y) * size_t(width_) + size_t(x)]; }
    const uint32_t* row(int y) const { return colours_.data() + size_t(y) * size_t(width_); }

  private:
    PaletteSurface(int width, int height, std::vector<uint32_t> colours)
        : width_(width), height_(height), colours_(std::move(colours)) {}

    int width_;
    int height_;
    std::vector<uint32_t> colours_;
};

// The six slot surfaces, slot k at index k.
using PaletteSet = std::vector<PaletteSurface>;

} // namespace orvalis::editor

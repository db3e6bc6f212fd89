/*
 * Gives the colour synthesis palette pixels it can index directly, whatever a slot's path holds.
 * ForSlot chooses between a plain surface and a picture; a picture goes through Load and
 * FromImage, which repacks Qt's pixels. A picture that fails to load comes back as an empty
 * optional, while a null image handed to FromImage throws.
 */
#include "editor/texture/PaletteSurface.h"

#include <QImage>
#include <QString>
#include <stdexcept>

#include "editor/texture/TexelColour.h"
#include "shared/pictures/PictureDecoding.h"

namespace orvalis::editor {

const std::array<uint32_t, kPaletteSlots> kPlainSlotColours = {
    PackColour(255, 255, 255), PackColour(255, 192, 192), PackColour(255, 224, 192),
    PackColour(255, 255, 192), PackColour(192, 255, 192), PackColour(192, 255, 255),
};

PaletteSurface PaletteSurface::Plain(uint32_t colour) {
    return PaletteSurface(kPlainSurfaceWidth, kPlainSurfaceHeight,
                          std::vector<uint32_t>(size_t(kPlainSurfaceWidth) * kPlainSurfaceHeight, colour));
}

PaletteSurface PaletteSurface::FromImage(const QImage& image) {
    if (image.isNull()) throw std::invalid_argument("a palette surface needs a picture");
    // Fixes the pixel format at 32 bits, which the cast of each scan line to QRgb relies on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> colours(size_t(rgb.width()) * size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // QRgb keeps red in the higher byte and PackColour in the lowest: 0xFFFF8000 becomes
            // 0x000080FF.
            colours[size_t(y) * size_t(rgb.width()) + size_t(x)] =
                PackColour(uint8_t(qRed(line[x])), uint8_t(qGreen(line[x])), uint8_t(qBlue(line[x])));
        }
    }
    return PaletteSurface(rgb.width(), rgb.height(), std::move(colours));
}

std::optional<PaletteSurface> PaletteSurface::Load(const std::string& path) {
    auto image = LoadPicture(path);
    if (!image) return std::nullopt;
    return FromImage(*image);
}

std::optional<PaletteSurface> PaletteSurface::ForSlot(int slot, const std::string& path) {
    // The slot is used only for an empty path and must then be in 0..5.
    if (path.empty()) return Plain(kPlainSlotColours[size_t(slot)]);
    return Load(path);
}

} // namespace orvalis::editor

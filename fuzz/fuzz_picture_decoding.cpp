// The picture path every texture load shares (tiles, sky, fixed and mesh textures): the declared
// size checked against the bytes, the decode (Qt's plugins, stb_image for TGA), the colour key and
// the scaling. A picture comes out at the size asked for or its own, never above the largest side;
// a refusal is one line to follow the file's name.
#include "fuzz/FuzzSupport.h"
#include "shared/pictures/DeclaredPicture.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/TextureImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvalis;
    using namespace orvalis::viewer;
    FuzzedDataProvider input(data, size);
    // As the loaders ask: natural size (sky, mesh and plain fixed textures), a keyed 64 × 64
    // (compass), a DXT1 tile of 128 or 256.
    const int mode = input.ConsumeIntegralInRange(0, 3);
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const std::span<const uint8_t> picture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    static const int kSides[] = {0, 64, 128, 256};
    const int side = kSides[mode];
    const int32_t format = mode == 0   ? SurfaceFormat::Unknown
                           : mode == 1 ? SurfaceFormat::A1R5G5B5
                                       : SurfaceFormat::DXT1;
    const uint32_t key = mode == 1 ? 0xFFFF00FFu : 0u;

    auto image = PrepareTextureImage(picture, side, side, format, key);
    if (!image) {
        fuzz::RequireOneLine(image.error().description, "refusal is one line");
        fuzz::Require(image.error().number == DeviceResult::InvalidData, "refusal is invalid data");
        return 0;
    }
    const QImage& argb = image->argb;
    fuzz::Require(!argb.isNull() && argb.format() == QImage::Format_ARGB32, "texture is 32-bit ARGB");
    if (side > 0) {
        fuzz::Require(argb.width() == side && argb.height() == side, "texture has the size asked for");
    } else {
        fuzz::Require(argb.width() <= kLargestPictureSide && argb.height() <= kLargestPictureSide,
                      "texture within the largest side");
        auto declared = CheckDeclaredPicture(picture);
        fuzz::Require(declared.ok(), "a decoded picture passed its header check");
        fuzz::Require(int64_t(argb.width()) * argb.height() <= declared->mostPixels,
                      "no more pixels than the bytes can hold");
    }
    return 0;
}

// Pictures that claim more than they hold, cut short, or that are no files at all, where the viewer
// reads a tile, a sky texture or a fixed texture: each is refused before anything is allocated for
// it, with the failure line naming the file. Every case runs under a memory limit and an
// alarm, so a regression fails rather than takes the machine's memory or hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WorldEngineSupport.h"
#include "shared/testing/HostilePictures.h"
#include "shared/testing/ResourceLimits.h"
#include "viewer/render/DeviceResult.h"
#include "viewer/render/TextureImageLoader.h"

namespace orvalis::viewer {
namespace {

using orvalis::testing::HostilePicture;
using orvalis::testing::PictureKind;
using orvalis::testing::TempFolder;
using viewer::testing::MakeWorldEngine;

// A clean load of every format first, so the decoders' own set-up is not counted against a case.
void DecodeEveryFormat() {
    for (const char* format : {"BMP", "JPEG", "PNG"}) {
        const std::string bytes = orvalis::testing::hostile::Encoded(orvalis::testing::hostile::Noise(64), format);
        (void)PrepareTextureImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 128, 128,
                                  SurfaceFormat::DXT1, 0);
    }
    const std::string tga = orvalis::testing::hostile::TgaClaiming(4, 4, false, 18 + 48);
    (void)PrepareTextureImage(std::span(reinterpret_cast<const uint8_t*>(tga.data()), tga.size()), 0, 0, 0, 0);
}

bool IsFileKind(const HostilePicture& p) { return p.kind != PictureKind::Bytes; }

// What the texture loader says of the picture: the decoder's refusal, or the device's text when
// no decoder could read it.
std::string LoaderDescription(const HostilePicture& p) {
    return p.refusal == orvalis::testing::kNotAPicture ? DeviceResultText(DeviceResult::InvalidData) : p.refusal;
}

class HostilePictureLoadTest : public ::testing::TestWithParam<HostilePicture> {};

// The load the tiles, sky, fixed and mesh textures share, in a child with 100 MB to spare over a
// clean load: a header that claims gigabytes must be refused, not allocated.
TEST_P(HostilePictureLoadTest, IsRefusedWithinAHundredMegabytesOfACleanLoad) {
    TempFolder folder;
    const auto file = folder.path() / "texturemap03-04.bmp";
    ASSERT_TRUE(orvalis::testing::PlaceHostilePicture(GetParam(), file));
    const auto outcome =
        orvalis::testing::RunInChildWithin(100 * orvalis::testing::kMegabyte, 60, DecodeEveryFormat, [&] {
            auto image = LoadTextureImageFile(file, 256, 256, SurfaceFormat::DXT1, 0);
            if (image) return std::string("loaded");
            return std::to_string(image.error().number) + " " + image.error().description;
        });
    EXPECT_TRUE(outcome.finished) << "the load was stopped by its time limit";
    EXPECT_EQ(outcome.said, std::to_string(DeviceResult::InvalidData) + " " + LoaderDescription(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePictureLoadTest,
                         ::testing::ValuesIn(orvalis::testing::HostilePictureClasses()),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Place { Tile, Sky, FixedTexture };

struct PlacedPicture {
    HostilePicture picture;
    Place place;
};

std::string PlaceName(Place place) {
    switch (place) {
    case Place::Tile:
        return "tile";
    case Place::Sky:
        return "sky";
    case Place::FixedTexture:
        return "fixed_texture";
    }
    return "";
}

// Every class as a tile; the files that are not files, a huge and a short picture as a sky texture
// and as the compass.
std::vector<PlacedPicture> PlacedPictures() {
    std::vector<PlacedPicture> cases;
    for (const auto& picture : orvalis::testing::HostilePictureClasses()) {
        cases.push_back({picture, Place::Tile});
        const std::string name = picture.name;
        if (IsFileKind(picture) || name == "tga_side_beyond_limit" || name == "bmp_beyond_its_bytes") {
            cases.push_back({picture, Place::Sky});
            cases.push_back({picture, Place::FixedTexture});
        }
    }
    return cases;
}

class HostilePicturesTest : public ::testing::TestWithParam<PlacedPicture> {};

TEST_P(HostilePicturesTest, InitialisationFailsWithTheLineNamingThePicture) {
    testworld::WorldRecipe recipe;
    recipe.name = "hostile";
    auto world = MakeWorldEngine(recipe, {}, QSize(160, 120));
    ASSERT_NE(world, nullptr);
    world->engine->quietScreen = true;
    const auto tex = world->folder.path() / "tex";
    const PlacedPicture& c = GetParam();
    const auto file = c.place == Place::Tile  ? tex / recipe.name / "texturemap03-04.bmp"
                      : c.place == Place::Sky ? tex / recipe.settings.SkyTextureNames[1]
                                              : tex / "compass.bmp";
    ASSERT_TRUE(orvalis::testing::PlaceHostilePicture(c.picture, file));

    bool initialised = true;
    {
        // The GL device and its threads allocate as it starts: the bound here is against a
        // gigabyte; the 100 MB one is the load test's above.
        orvalis::testing::ScopedMemoryLimit limits(1024 * orvalis::testing::kMegabyte, 120);
        initialised = world->engine->InitialiseGraphicsEngine();
    }
    EXPECT_FALSE(initialised);
    const auto log = world->LogFileLines();
    ASSERT_FALSE(log.empty());
    // Tiles and the fixed textures are read whole by the engine's own loader (safe loading), which
    // reports a file that is not a file as an access error; the sky goes through the texture
    // library, which calls every picture it cannot make invalid data.
    const bool accessError = IsFileKind(c.picture) && c.place != Place::Sky;
    const int32_t number = accessError ? ErrorNumber::PathFileAccessError : DeviceResult::InvalidData;
    const std::string text = accessError ? "Path/File access error" : DeviceResultText(DeviceResult::InvalidData);
    const std::string reason = c.picture.refusal == orvalis::testing::kNotAPicture ? "" : c.picture.refusal + ": ";
    EXPECT_EQ(log.back(), "Error occured in CGraphics::InitialiseGraphicsEngine()" + std::to_string(number) + "," +
                              text + " (" + reason + file.string() + ")");
}

INSTANTIATE_TEST_SUITE_P(Places, HostilePicturesTest, ::testing::ValuesIn(PlacedPictures()),
                         [](const auto& info) { return PlaceName(info.param.place) + "_" + info.param.picture.name; });

} // namespace
} // namespace orvalis::viewer

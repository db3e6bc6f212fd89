/*
 * Turns a WorldRecipe into files on disk. WriteGeneratedWorld creates the folders, then writes the
 * fixed textures, the landscape package, the tile bitmaps and, if asked, the sky pictures, and
 * stops at the first write that fails, leaving the earlier files in place. The package's cells
 * pair the recipe's heights with normals derived from the same height function, so the two agree.
 * The colour functions are deterministic, which lets a caller work out what colour a tile or sky
 * picture was given.
 */
#include "viewer/render/testworld/GeneratedWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <QImage>

#include "viewer/render/FixedTextureArt.h"

namespace orvalis::viewer::testworld {

namespace {

std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// An uncompressed 24-bit TGA, bottom row first, as most tools write them.
bool WriteTga(const std::filesystem::path& file, QRgb colour, int side) {
    std::ofstream out(file, std::ios::binary);
    // Width and height take two bytes each, low byte first: side 300 is stored as 44 and 1. The
    // side must therefore stay below 65536.
    const uint8_t header[18] = {0,
                                0,
                                2,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                static_cast<uint8_t>(side & 0xFF),
                                static_cast<uint8_t>(side >> 8),
                                static_cast<uint8_t>(side & 0xFF),
                                static_cast<uint8_t>(side >> 8),
                                24,
                                0};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    const char bgr[3] = {static_cast<char>(qBlue(colour)), static_cast<char>(qGreen(colour)),
                         static_cast<char>(qRed(colour))};
    for (int i = 0; i < side * side; ++i) out.write(bgr, 3);
    return static_cast<bool>(out);
}

// Takes the slope from the neighbours on both sides, in tenths of the stored height. Heights
// rising by 20 per column give dx = (40 / 10) / 2 = 2, length √5 and a normal of about (-0.89,
// 0.45, 0); flat ground gives straight up. Neighbours are clamped to the grid, so the height
// function is not asked for points outside it.
Vector3 NormalAt(const WorldRecipe& recipe, int x, int y) {
    auto h = [&](int a, int b) {
        return recipe.height(std::clamp(a, 0, kGridSize - 1), std::clamp(b, 0, kGridSize - 1)) / 10.0f;
    };
    const float dx = (h(x + 1, y) - h(x - 1, y)) / 2.0f, dz = (h(x, y + 1) - h(x, y - 1)) / 2.0f;
    const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
    return {-dx / length, 1.0f / length, -dz / length};
}

} // namespace

WorldSettings WorldRecipe::DefaultSettings() {
    WorldSettings s;
    s.fogRed = 0;
    s.fogGreen = 200;
    s.fogBlue = 200;
    s.waterAlpha = 128;
    s.waterRed = 60;
    s.waterGreen = 30;
    s.waterBlue = 120;
    s.WaterLevel = 20; // 4.0 world units
    s.WaterRoughness = 0;
    s.SkyTextureNames = {"sky0.bmp", "sky1.tga", "sky2.jpg", "sky3.bmp"};
    return s;
}

// Red depends only on the column and blue only on the row, both running from 40 to 220 for 0..15,
// so no two tiles match; green merely repeats in four steps.
QRgb SolidTileColour(int column, int row) {
    return qRgb(40 + 12 * column, 100 + 8 * ((column + row) % 4), 40 + 12 * row);
}

QRgb SkyColour(int k) {
    static const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(255, 0, 255)};
    return colours[k & 3];
}

std::filesystem::path PackagePath(const std::filesystem::path& programFolder, const WorldRecipe& recipe) {
    return programFolder / "hmp" / (recipe.name + ".lnd");
}

// The extension is compared as written, in lower case; anything other than .tga and .jpg is saved
// as BMP. Quality 100 keeps the JPEG colour close to the one asked for.
bool WriteSolidPicture(const std::filesystem::path& file, QRgb colour, int side) {
    const std::string extension = file.extension().string();
    if (extension == ".tga") return WriteTga(file, colour, side);
    QImage image(side, side, QImage::Format_RGB888);
    image.fill(colour);
    return image.save(QString::fromStdString(file.string()), extension == ".jpg" ? "JPG" : "BMP", 100);
}

bool WriteGeneratedWorld(const std::filesystem::path& programFolder, const WorldRecipe& recipe) {
    std::error_code error;
    const auto tex = programFolder / "tex";
    std::filesystem::create_directories(programFolder / "hmp", error);
    std::filesystem::create_directories(tex / recipe.name, error);
    if (!WriteFixedTextures(tex)) return false;

    LandscapePackage package;
    package.cells.resize(kCellCount);
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x) {
            const Vector3 n = NormalAt(recipe, x, y);
            package.cells[static_cast<size_t>(x + kGridSize * y)] = EncodeCell(recipe.height(x, y), n.x, n.y, n.z);
        }
    package.settings = recipe.settings;
    package.objects = recipe.objects;
    if (!WritePackageFile(PackagePath(programFolder, recipe), package)) return false;

    // One image serves all the tiles; every pixel is set again for each, so nothing of the
    // previous tile remains.
    QImage tile(recipe.tileSide, recipe.tileSide, QImage::Format_RGB888);
    for (int column = 0; column < 16; ++column)
        for (int row = 0; row < 16; ++row) {
            // Only the writing is skipped: a file of that name already in the folder stays.
            if (recipe.missingTile && *recipe.missingTile == std::make_pair(column, row)) continue;
            for (int py = 0; py < recipe.tileSide; ++py)
                for (int px = 0; px < recipe.tileSide; ++px)
                    tile.setPixel(px, py,
                                  recipe.tileColour ? recipe.tileColour(column, row, px, py)
                                                    : SolidTileColour(column, row));
            // Column 3, row 12 with the default prefix becomes texturemap03-12.bmp.
            const auto file =
                tex / recipe.name / (recipe.tilePrefix + TwoDigits(column) + "-" + TwoDigits(row) + ".bmp");
            if (!tile.save(QString::fromStdString(file.string()), "BMP")) return false;
        }
    if (recipe.writeSkyTextures)
        for (int k = 0; k < 4; ++k) {
            // An empty name means no picture for that sky texture and is not a failure.
            const std::string& name = recipe.settings.SkyTextureNames[static_cast<size_t>(k)];
            if (!name.empty() && !WriteSolidPicture(tex / name, SkyColour(k), 64)) return false;
        }
    return true;
}

} // namespace orvalis::viewer::testworld

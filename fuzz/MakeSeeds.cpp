// Writes the seed corpus of every fuzz target into OUT/<target>/, made with the project's own
// writers, so no binary inputs need to live in the repository.
#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <cpl_vsi.h>
#include <gdal.h>

#include "editor/batch/GdalAccess.h"
#include "fuzz/FuzzSupport.h"
#include "shared/testing/HostilePictures.h"
#include "viewer/world/meshimport/MeshAnswer.h"

namespace {

using namespace orvalis;
namespace fs = std::filesystem;

// Each seed becomes one file named `name` in the target's folder, so names must differ within a
// target. The bytes travel as std::string because they hold NULs.
void Seed(const fs::path& out, const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(out / target);
    fuzz::WriteFile(out / target / name, bytes);
}

LandscapePackage SamplePackage(int objects) {
    LandscapePackage package;
    package.cells.resize(kCellCount);
    // The ramp restarts every 500 cells, and halving keeps it inside uint8_t: i = 499 gives 249, i
    // = 500 gives 0 again.
    for (int i = 0; i < kCellCount; ++i)
        package.cells[size_t(i)] = {uint8_t(i % 500 / 2), 0, 10000, 0}; // deflates to a few kilobytes
    package.settings = {10, 20, 30, 1, 2, 3, 200, 12.0f, 25.0f, {"n.bmp", "e.jpg", "", "w.tga"}};
    // Even indices take the mesh name with a space in it, odd ones the plain name, so three
    // objects cover both. Zero leaves the list empty.
    for (int i = 0; i < objects; ++i)
        package.objects.push_back(
            {1.25f * float(i), 20.5f, 499.75f, 1.0f + 0.2f * float(i), i % 2 ? "tree.x" : "big rock.x"});
    return package;
}

// Nine numbers, then four names, one per line. The padding and the empty third name are deliberate
// variety; dropping the blank line would move w.tga up into third place.
const std::string kSettings = " 10 \r\n 20 \r\n 30 \r\n 200 \r\n 1 \r\n 2 \r\n 3 \r\n 12 \r\n 2.5 "
                              "\r\nn.bmp\r\n e.jpg \r\n\r\nw.tga\r\n";
// The leading 2 goes with the two five-line records that follow. Their numbers include an exponent
// and a negative value as well as plain decimals.
const std::string kObjects =
    " 2 \r\ntree.x\r\n 10.25 \r\n 12.5 \r\n 20 \r\n 1 \r\nrock.x\r\n 1E-05 \r\n-3 \r\n 499.75 \r\n 2 \r\n";

// The layout PackageMembersFrom reads: strings from the front ended by "\x", choices from the back.
std::string StructuredMembers(const std::string& pattern, const std::string& settings, const std::string& objects) {
    // FuzzedDataProvider takes integers from the end of the input, so the last of these seven
    // bytes is consumed first. Its strings end at a backslash followed by anything but a
    // backslash, so no text passed in here may contain one.
    const std::string choices = {1, '\xff', '\xff', 1, '\xff', '\xff', '\xff'};
    return pattern + "\\x" + settings + "\\x" + objects + choices;
}

void PackageSeeds(const fs::path& out) {
    for (int objects : {0, 3}) {
        auto archive = BuildPackageArchive(SamplePackage(objects), "f.lnd");
        // Must come before the archive is dereferenced below; a seed that cannot be built ends the
        // run.
        fuzz::Require(archive.ok(), "seed archive");
        Seed(out, "fuzz_package_bytes", "deflated-" + std::to_string(objects), *archive);
        // The extra last byte is 1 behind a real archive and 0 behind the structured input further
        // down, so the two kinds differ there for this target.
        Seed(out, "fuzz_load_heightmap", "raw-" + std::to_string(objects), *archive + '\1');
    }
    const LandscapePackage package = SamplePackage(2);
    // Only the height map is deflated; both text members are stored, so mutations of the archive's
    // bytes reach their text directly.
    const std::string stored = fuzz::BuildZip({{"f.lnd", EncodeHeightMapMember(package.cells), true},
                                               {"f.lnd_CONFIG_", EncodeSettingsMember(package.settings), false},
                                               {"f.lnd_XLIST_", EncodeObjectListMember(package.objects), false}});
    Seed(out, "fuzz_package_bytes", "text-stored", stored);

    // Spelled as a character list because a string literal would be cut at the first NUL; this way
    // all seven bytes are kept.
    const std::string cell = {'\x80', '\x10', '\x27', 0, 0, 0, 0};
    const std::string structured = StructuredMembers(cell, kSettings, kObjects);
    Seed(out, "fuzz_package_members", "sound", structured);
    // Same thirteen settings lines as kSettings, but with bare line feeds, no padding and no break
    // after the last line.
    Seed(out, "fuzz_package_members", "lf-only",
         StructuredMembers("a", "1\n2\n3\n4\n5\n6\n7\n8\n9\na\nb\nc\nd", " 1 \ntree.x\n1\n2\n3\n4"));
    // Appending the character '\0' adds one byte; the literal "\0" would add nothing.
    Seed(out, "fuzz_load_heightmap", "structured", structured + '\0');
}

std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    fuzz::Require(image.save(&buffer, "PNG"), "seed PNG");
    return bytes.toStdString();
}

void HeightmapSeeds(const fs::path& out) {
    QImage grey8(500, 500, QImage::Format_Grayscale8), grey16(500, 500, QImage::Format_Grayscale16);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            grey8.scanLine(y)[x] = uchar((x + y) % 256);
            // Steep enough to use the whole 16-bit range. In the last columns the sum passes 65535
            // and wraps: x = y = 499 gives 65868, stored as 332.
            reinterpret_cast<uint16_t*>(grey16.scanLine(y))[x] = uint16_t(x * 131 + y);
        }
    Seed(out, "fuzz_heightmap_import", "grey8.png", PngBytes(grey8) + '\1');
    Seed(out, "fuzz_heightmap_import", "grey16.png", PngBytes(grey16) + '\1');
    // A 10 by 10 crop and a colour version stand beside the 500 by 500 grey pictures, so the
    // importer also starts from a different size and a different pixel format.
    Seed(out, "fuzz_heightmap_import", "small.png", PngBytes(grey8.copy(0, 0, 10, 10)) + '\1');
    Seed(out, "fuzz_heightmap_import", "colour.png", PngBytes(grey8.convertToFormat(QImage::Format_RGB32)) + '\1');
    // 500 * 500 cells of four bytes each. Heights climb by 0.5 from 0 to 249.5 and restart every
    // 2000 bytes, which is one row.
    std::string raw(1000000, '\0');
    for (size_t i = 0; i < raw.size(); i += 4) {
        const float height = float(i % 2000) / 8.0f;
        std::memcpy(raw.data() + i, &height, 4);
    }
    Seed(out, "fuzz_heightmap_import", "ramp.r32", raw + '\0');
}

std::string QtPictureBytes(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // QImageWriter rather than QImage::save, because only the writer can ask for a progressive
    // JPEG.
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    fuzz::Require(writer.write(image), "seed picture");
    return bytes.toStdString();
}

// A TGA as the content tools and other painters write it: 24-bit, plain or run-length coded.
std::string TgaBytes(const QImage& image, bool runLength) {
    std::string bytes(18, '\0');
    // Type 10 is run-length coded true colour, type 2 the plain form. The rest of the 18-byte
    // header stays zero, which means no palette and no identification text.
    bytes[2] = runLength ? 10 : 2;
    bytes[12] = char(image.width() & 0xFF), bytes[13] = char(image.width() >> 8);
    bytes[14] = char(image.height() & 0xFF), bytes[15] = char(image.height() >> 8);
    bytes[16] = 24;
    // A zero descriptor byte puts the origin at the bottom left, so the rows go out from the
    // bottom up. The inner loop has no step of its own; x moves on at its end.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width();) {
            const QRgb pixel = image.pixel(x, y);
            // A run stops at 128 pixels, the most a packet's seven count bits can express, and
            // never crosses into the next row.
            int run = 1;
            while (runLength && run < 128 && x + run < image.width() && image.pixel(x + run, y) == pixel) ++run;
            // The high bit marks a repeated pixel and the low bits hold the run less one: a lone
            // pixel gives 0x80, 128 equal ones 0xFF.
            if (runLength) bytes += char(0x80 | (run - 1));
            bytes += char(qBlue(pixel)), bytes += char(qGreen(pixel)), bytes += char(qRed(pixel));
            x += runLength ? run : 1;
        }
    return bytes;
}

// The target reads its last byte as the file's name and the one before as its options (none).
std::string RasterInput(const std::string& file, uint8_t name) { return file + '\0' + char(name); }

// A small survey-like field with nodata cells, written by a GDAL driver.
void RasterSeed(const fs::path& out, const char* driver, uint8_t name, const std::vector<float>& cells, int width,
                int height) {
    auto source = editor::MemoryRaster(width, height, cells.data());
    // A raster that cannot be made only leaves its seed out and the program goes on, unlike the
    // Require checks of the other groups.
    if (!source) return;
    // Set on the source before the copy, so that the driver can carry the nodata mark into the
    // file it writes.
    GDALSetRasterNoDataValue(GDALGetRasterBand(static_cast<GDALDatasetH>(source->get()), 1), -9999.0);
    const std::string memory = std::string("/vsimem/seed-") + driver;
    GDALDatasetH made = GDALCreateCopy(GDALGetDriverByName(driver), memory.c_str(),
                                       static_cast<GDALDatasetH>(source->get()), FALSE, nullptr, nullptr, nullptr);
    if (!made) return;
    // Closing flushes the data set; the memory file is complete only after this, so it must come
    // before the buffer is fetched.
    GDALClose(made);
    vsi_l_offset length = 0;
    // FALSE leaves the buffer owned by the memory file. It is valid only until the unlink below,
    // and Seed has to write its copy before that.
    const GByte* bytes = VSIGetMemFileBuffer(memory.c_str(), &length, FALSE);
    if (bytes)
        Seed(out, "fuzz_raster_import", driver,
             RasterInput(std::string(reinterpret_cast<const char*>(bytes), length), name));
    VSIUnlink(memory.c_str());
}

void RasterSeeds(const fs::path& out) {
    // Unequal sides make swapped width and height show. Cells where x * 7 + y * 3 is a multiple of
    // 50, such as (0, 0) and (5, 5), are nodata; the others run from 151 up to 250.
    const int width = 37, height = 29;
    std::vector<float> cells(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            cells[size_t(y) * width + x] = (x * 7 + y * 3) % 50 == 0 ? -9999.0f : float(150 + x * 2 + y);
    RasterSeed(out, "GTiff", 0, cells, width, height);
    RasterSeed(out, "AAIGrid", 1, cells, width, height);
    RasterSeed(out, "HFA", 3, cells, width, height);
    QImage grey16(width, height, QImage::Format_Grayscale16);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) reinterpret_cast<uint16_t*>(grey16.scanLine(y))[x] = uint16_t(x * 1000 + y);
    Seed(out, "fuzz_raster_import", "grey16.png", RasterInput(PngBytes(grey16), 2));
    std::string raw;
    // 1024 samples counting up from 0, low byte first: 258 is written as 2, 1. The file has no
    // header, only these 2048 bytes.
    for (int i = 0; i < 32 * 32; ++i) raw += static_cast<char>(i & 0xFF), raw += static_cast<char>(i >> 8);
    Seed(out, "fuzz_raster_import", "square.r16", RasterInput(raw, 5));
}

void PictureSeeds(const fs::path& out) {
    // The size keeps every channel below 256 without wrapping: red ends at 234, green at 230. Blue
    // flips every eight columns to give hard edges.
    QImage picture(40, 24, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 6, y * 10, (x / 8) % 2 ? 255 : 0));
    QImage keyed = picture.copy();
    keyed.fill(qRgb(255, 0, 255));
    const char mode[4] = {0, 1, 2, 3};
    auto seed = [&](const std::string& name, const std::string& bytes) {
        // The mode goes in front of the picture as a raw byte, and into the file name as a digit,
        // for example rgb.bmp-0. Each picture therefore yields four seeds.
        for (char m : mode) Seed(out, "fuzz_picture_decoding", name + "-" + std::to_string(int(m)), m + bytes);
    };
    seed("rgb.bmp", QtPictureBytes(picture, "BMP"));
    seed("indexed.bmp", QtPictureBytes(picture.convertToFormat(QImage::Format_Indexed8), "BMP"));
    seed("keyed.bmp", QtPictureBytes(keyed, "BMP"));
    seed("baseline.jpg", QtPictureBytes(picture, "JPEG"));
    seed("progressive.jpg", QtPictureBytes(picture, "JPEG", true));
    seed("rgba.png", QtPictureBytes(picture.convertToFormat(QImage::Format_ARGB32), "PNG"));
    seed("grey.png", QtPictureBytes(picture.convertToFormat(QImage::Format_Grayscale8), "PNG"));
    seed("plain.tga", TgaBytes(picture, false));
    seed("rle.tga", TgaBytes(picture, true));
    // Qt can read GIF but has no writer for it, so this picture is spelled out byte by byte.
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // The length comes from sizeof because the array holds zeros, at which a plain C string would
    // end.
    seed("red.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
    // And the pictures the hostile-input tests refuse, for the fuzzer to start beside.
    for (const auto& hostile : testing::HostilePictureClasses())
        if (hostile.kind == testing::PictureKind::Bytes) seed(hostile.name, hostile.bytes());
}

void MeshAnswerSeeds(const fs::path& out) {
    viewer::MeshData mesh;
    mesh.vertices = {
        {0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 1, 0, 0, 1}, {1, 0, 1, 0, 1, 0, 1, 1}};
    // Two triangles over four shared vertices, with the edge between 1 and 2 in common.
    mesh.indices = {0, 2, 1, 1, 2, 3};
    mesh.materials = {viewer::MeshMaterial{{1, 1, 1, 1}, {}, {}, {}, 8, "bark.tga"}, viewer::MeshMaterial{}};
    // The pairs split the six indices into 0 to 2 and 3 to 5, one half for each of the two
    // materials.
    mesh.subsets = {{0, 3}, {3, 3}};
    Seed(out, "fuzz_mesh_answer", "two-triangles", viewer::EncodeMeshAnswer(mesh));
    mesh.indices.clear();
    // With the indices gone the subsets must shrink to nothing too, or they would still refer to
    // six entries. Vertices and materials stay.
    mesh.subsets = {{0, 0}, {0, 0}};
    Seed(out, "fuzz_mesh_answer", "lines-only", viewer::EncodeMeshAnswer(mesh));
    // The encoder also accepts a failed result, so the target starts with an answer that carries
    // an error instead of a mesh.
    Seed(out, "fuzz_mesh_answer", "error",
         viewer::EncodeMeshAnswer(Result<viewer::MeshData>(MakeError(321, "Invalid file format"))));
}

void ScriptSeeds(const fs::path& out) {
    Seed(out, "fuzz_batch_script", "world",
         "seed 7\nworld fog=1,2,3 water=200,1,2,3 level=12 roughness=25 sky=a.bmp,b.bmp,c.bmp,d.bmp\ninfo\n");
    // Every command here is one the batch target really runs, so this seed changes a document,
    // undoes a step and then starts afresh. It also covers a comment line and a quoted name with a
    // space.
    Seed(out, "fuzz_batch_script", "objects",
         "# objects\nobject-add x=10.25 y=20 scale=1 mesh=tree.x\nobject-add x=500 y=0 scale=2 mesh=\"big "
         "tree.x\"\n"
         "spread n=20 upper=200 lower=10 sealevel=yes mesh=rock.x\nobject-delete 1\nundo\nnew\n");
    // None of these commands is in the target's in-memory set: their words are split and their
    // arguments bound, but no file is touched.
    Seed(out, "fuzz_batch_script", "files",
         "open hills.lnd\nsave \"my hills.lnd\"\nimport-heights a.r32\nexport-heights b.png\napply 3 "
         "iterations=5 "
         "radius=20\napply \"Sharp Spherical\" variation=10\nrender-heightmap p.png\npalette 0 "
         "sand.png\ntexture hills\n");
    // The target stops at the first line that fails, so the later lines come into play once a
    // mutation removes or mends the earlier ones.
    Seed(out, "fuzz_batch_script", "bad", "world level=255\nobject-delete 0\nspread n=0 upper=1 lower=2\nbogus\n");
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted; anything else prints the usage and exits with 2 before a
    // folder is created.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT-FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    PackageSeeds(out);
    HeightmapSeeds(out);
    MeshAnswerSeeds(out);
    ScriptSeeds(out);
    PictureSeeds(out);
    RasterSeeds(out);
    return 0;
}

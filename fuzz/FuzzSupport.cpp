/*
 * Builds fuzzed landscape packages and checks what comes back from reading them.
 * PackageMembersFrom turns fuzzer input into named members, BuildZip packs members into archive
 * bytes in memory, and WriteFile and ReadFile move bytes to and from disk, with ScratchFolder as a
 * place to keep them. RequireRoundTrip encodes a package's settings and objects again and compares
 * the decoded values with the originals. Checks go through Require, which aborts the process
 * instead of returning an error.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "shared/ZipHandles.h"

namespace orvalis::fuzz {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // Aborting raises a signal that libFuzzer catches, saving the input that led here. Unlike
    // assert, the check also stays in builds with NDEBUG.
    std::abort();
}

void RequireOneLine(std::string_view text, const char* what) {
    // The unsigned type matters: as a signed char, a UTF-8 byte from 0x80 up would be negative and
    // fail the first comparison. Tabs fail as well.
    for (unsigned char c : text) Require(c >= 0x20 && c != 0x7f, what);
    // These line breaks, U+2028 and U+0085, consist of bytes that pass the loop above, so they are
    // searched for whole.
    Require(text.find("\xE2\x80\xA8") == std::string_view::npos && text.find("\xC2\x85") == std::string_view::npos,
            what);
}

std::string BuildZip(const std::vector<ZipMember>& members) {
    ZipError error;
    ZipSource buffer(zip_source_buffer_create(nullptr, 0, 0, error.get()));
    Require(buffer != nullptr, "zip buffer");
    ZipArchive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, error.get()));
    Require(archive != nullptr, "zip open");
    // zip_close gives up the archive's reference to the source, so this extra one keeps the buffer
    // alive for reading the finished bytes back.
    zip_source_keep(buffer.get());
    for (const auto& member : members) {
        // With 0 as the last argument libzip neither copies nor frees the bytes. It reads them
        // during zip_close, so the members must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive.get(), member.bytes.data(), member.bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive.get(), member.name.c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // libzip takes over the source only when the add succeeds; after a failure it is still
            // ours to free.
            zip_source_free(source);
            continue; // a name libzip will not store (empty, say): leave the member out
        }
        zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                 member.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    Require(zip_close(archive.get()) == 0, "zip close");
    // A successful zip_close has already freed the archive, so the handle must let go of it or it
    // would be freed twice.
    archive.release();
    Require(zip_source_open(buffer.get()) == 0, "zip reopen");
    std::string bytes;
    char chunk[65536];
    zip_int64_t n = 0;
    while ((n = zip_source_read(buffer.get(), chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
    zip_source_close(buffer.get());
    return bytes;
}

namespace {

std::string HeightMapFrom(FuzzedDataProvider& input) {
    // 16 of the 256 values take the wrong-size path. Once the input runs out this draws 0, so a
    // very short input lands there too.
    const uint8_t shape = input.ConsumeIntegral<uint8_t>();
    if (shape < 16) return input.ConsumeRandomLengthString(4096); // the wrong size, mostly
    // The right size: a short fuzzed pattern repeated over all cells.
    std::string pattern = input.ConsumeRandomLengthString(64);
    // An empty string would stay empty however often it is doubled, and the loop below would never
    // end.
    if (pattern.empty()) pattern.assign(1, '\0');
    std::string bytes = pattern;
    while (bytes.size() < static_cast<size_t>(kHeightMapMemberBytes)) bytes += bytes;
    bytes.resize(kHeightMapMemberBytes);
    return bytes;
}

std::string NameFor(FuzzedDataProvider& input, const std::string& proper) {
    return input.ConsumeIntegral<uint8_t>() < 8 ? input.ConsumeRandomLengthString(300) : proper;
}

} // namespace

std::vector<ZipMember> PackageMembersFrom(FuzzedDataProvider& input, const std::string& packageFileName) {
    std::vector<ZipMember> members(3);
    // The height map is stored, not deflated: compressing 1.75 MB for every input would make the
    // run crawl, and the raw-bytes target covers deflated height maps.
    members[0] = {NameFor(input, HeightMapMemberName(packageFileName)), HeightMapFrom(input), false};
    // Braced values are evaluated left to right, so the name is drawn before the content.
    // Reordering the draws would change what saved inputs mean.
    members[1] = {NameFor(input, SettingsMemberName(packageFileName)), input.ConsumeRandomLengthString(4096),
                  input.ConsumeBool()};
    const uint8_t extra = input.ConsumeIntegral<uint8_t>();
    if (extra < 4)
        members.erase(members.begin() + extra % 3);
    else if (extra < 12)
        members.push_back({input.ConsumeRandomLengthString(300), "x", true});
    // The name and the flag are drawn first because the next line takes all the remaining input.
    ZipMember objects{NameFor(input, ObjectListMemberName(packageFileName)), {}, input.ConsumeBool()};
    objects.bytes = input.ConsumeRemainingBytesAsString();
    members.push_back(std::move(objects));
    return members;
}

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        // atexit takes a plain function pointer, so the lambda cannot capture and needs a static.
        // The string is built before the handler is registered, so it is destroyed only after the
        // handler has run. An abort runs no such handlers and leaves the folder behind.
        static std::string remove = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(remove, ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out), "write scratch file");
}

// A file that cannot be opened reads as empty.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

// Equality is tested first because equal infinities would subtract to NaN and fail. Otherwise a
// written 1000 allows a difference of about 0.001, and 1e-44 leaves room for the smallest floats,
// whose steps are coarser than the relative limit. A NaN never matches, not even another NaN.
bool CloseEnough(float written, float read) {
    if (written == read) return true;
    return std::fabs(static_cast<double>(written) - read) <= std::fabs(static_cast<double>(written)) * 1e-6 + 1e-44;
}

} // namespace

void RequireRoundTrip(const LandscapePackage& package) {
    Require(package.cells.size() == static_cast<size_t>(kCellCount), "a read package has every cell");
    auto settings = DecodeSettingsMember(EncodeSettingsMember(package.settings));
    Require(settings.ok(), "settings written from a read package read back");
    Require(settings->WaterLevel == package.settings.WaterLevel &&
                settings->WaterRoughness == package.settings.WaterRoughness &&
                settings->fogRed == package.settings.fogRed && settings->waterAlpha == package.settings.waterAlpha &&
                settings->SkyTextureNames == package.settings.SkyTextureNames,
            "settings round trip");

    auto objects = DecodeObjectListMember(EncodeObjectListMember(package.objects));
    Require(objects.ok(), "object list written from a read package reads back");
    // The loop below indexes both lists by the decoded count, so their sizes must agree first.
    Require(objects->size() == package.objects.size(), "object count round trip");
    for (size_t i = 0; i < objects->size(); ++i) {
        const ObjectEntry& a = package.objects[i];
        const ObjectEntry& b = (*objects)[i];
        Require(a.meshFile == b.meshFile, "mesh name round trip");
        Require(CloseEnough(a.x, b.x) && CloseEnough(a.height, b.height) && CloseEnough(a.y, b.y) &&
                    CloseEnough(a.scale, b.scale),
                "object numbers round trip");
    }
}

} // namespace orvalis::fuzz

#pragma once
// The landscape package: a zip archive holding three members stored under bare names,
//   NAME          the height map, 250,000 seven-byte cells (x fastest), 1,750,000 bytes;
//   NAME_CONFIG_  13 CR LF text lines of world settings;
//   NAME_XLIST_   the object count and five lines per object;
// where NAME is the package's own file name. Both programs read packages through this one reader.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/Grid.h"
#include "shared/LandscapeModel.h"
#include "shared/PackageText.h"
#include "shared/Result.h"

namespace orvalis {

inline constexpr int kPackedCellBytes = 7;
inline constexpr int kHeightMapMemberBytes = kCellCount * kPackedCellBytes;

// Members are deflated at this level (zlib's 1..9); benchmarks and tools use the same.
inline constexpr uint32_t kPackageDeflateLevel = 6;
// Text members larger than this are refused before anything is allocated for them.
inline constexpr uint64_t kMaxTextMemberBytes = 64ull << 20;

// One grid point as stored: height 0..255, normal components × 10000, little-endian on disk.
struct PackedCell {
    uint8_t height = 0;
    int16_t normalX = 0;
    int16_t normalY = 0;
    int16_t normalZ = 0;
};

// Encodes a normalised height (rounded, halves to even) and a normal (rounded to four decimals, × 10000).
// Values that do not fit (not a number, a height outside 0..255) are stored as 0 or saturated.
PackedCell EncodeCell(float height, float normalX, float normalY, float normalZ);
// The same, but a value that does not fit a byte or a 16-bit integer is an overflow error.
Result<PackedCell> EncodeCellChecked(float height, float normalX, float normalY, float normalZ);
// A stored normal component back as a float: value / 10000. Single-precision division gives the
// same float as dividing in double precision and rounding, for every 16-bit value.
inline float DecodeNormalComponent(int16_t value) { return static_cast<float>(value) / 10000.0f; }

// One cell's seven bytes, little-endian.
void WritePackedCell(char* out, const PackedCell& cell);
PackedCell ReadPackedCell(const char* in);

struct LandscapePackage {
    std::vector<PackedCell> cells; // kCellCount entries, element x + 500·y
    // Read back, the level and roughness are whole numbers 0..255 (each line is read as a byte).
    WorldSettings settings;
    std::vector<ObjectEntry> objects; // numbered 1..N in this order, every one in use
};

// A number as the package's text lines carry it: a blank in place of a plus sign, at most seven
// significant digits, no leading zero, an exponent for very small or large values, one blank after.
std::string FormatPackageNumber(float value);
std::string FormatPackageNumber(int32_t value);

// The three members' bytes.
std::string EncodeHeightMapMember(const std::vector<PackedCell>& cells);
std::string EncodeSettingsMember(const WorldSettings& settings);
std::string EncodeObjectListMember(const std::vector<ObjectEntry>& objects);

// Validating decoders: any fault is an error, never a partial result. Mesh and sky texture names
// must be bare file names (or empty), since both programs look them up inside their own folders.
Result<std::vector<PackedCell>> DecodeHeightMapMember(std::string_view bytes);
Result<WorldSettings> DecodeSettingsMember(std::string_view text);
Result<std::vector<ObjectEntry>> DecodeObjectListMember(std::string_view text);
// The same from lines read one at a time: the settings stop after their 13 lines, the object list
// after its N objects. The list's count is checked against `lineCount`, the lines of the whole
// member (counted in a first pass), before anything is sized from it.
Result<WorldSettings> DecodeSettingsLines(PackageLineReader& lines);
Result<std::vector<ObjectEntry>> DecodeObjectLines(PackageLineReader& lines, size_t lineCount);
Result<size_t> CountPackageLines(PackageLineReader& lines);

// The objects of a package as slots 0..N, slot 0 existing but never in use, object i in slot i:
// the numbering both programs keep their object lists in.
std::vector<ObjectEntry> NumberedObjectSlots(std::vector<ObjectEntry> objects);

// The viewer keeps every mesh file name exactly this long: cut after 128 characters or padded
// with blanks on the right.
inline constexpr size_t kFixedMeshFileNameLength = 128;
std::string FixedWidthMeshFileName(std::string_view meshFile);

// Why `name` cannot stand as a mesh file name in an object list, which the reader would refuse or
// read back as something else: longer than a line may be (the limit is named), a line break in it,
// or not a bare file name. Nothing when it can.
std::optional<std::string> MeshFileNameFault(std::string_view name);

// The members' names for a package file name (the text after the last folder separator).
std::string HeightMapMemberName(std::string_view packageFileName);
std::string SettingsMemberName(std::string_view packageFileName);
std::string ObjectListMemberName(std::string_view packageFileName);

// The archive as bytes: the three members deflated under their bare names.
Result<std::string> BuildPackageArchive(const LandscapePackage& package, std::string_view packageFileName);
// The same from member bytes already encoded (the height map exactly kHeightMapMemberBytes long).
Result<std::string> BuildPackageArchive(std::string_view heightMap, std::string_view settings,
                                        std::string_view objectList, std::string_view packageFileName);

// Writes the package at `path` in one step: the archive is built in memory, written to a temporary
// file in the same folder, flushed and renamed over the old package, so a failure at any point
// leaves a previous package byte for byte as it was and no other file behind. A symbolic link is
// written through to its target; a read-only package is refused. Temporary files of the same
// package left by a save that was killed are removed.
Result<void> WritePackageFile(const std::filesystem::path& path, const LandscapePackage& package);
// The same from member bytes already encoded.
Result<void> WritePackageFile(const std::filesystem::path& path, std::string_view heightMap, std::string_view settings,
                              std::string_view objectList);

// The start of the temporary file names a save of this package uses (".PREFIX.HASH", whatever the
// name's length), followed by eight hex digits and ".tmp".
std::string PackageTemporaryStem(std::string_view packageFileName);

// Removes the temporary files beside the package at `path` (links followed, as a save follows them)
// that a killed save left behind; those of a save still running are locked and stay.
void SweepStalePackageTemporaries(const std::filesystem::path& path);

// Reads and validates the whole package straight from the archive; nothing is extracted to disk.
// Anything but a regular file (a folder, FIFO or device, or a link to one) is refused at once.
// Every member name in the archive must be a bare file name; members are found ignoring case.
Result<LandscapePackage> ReadPackageFile(const std::filesystem::path& path);
// The same from archive bytes in memory; `packageFileName` names the members.
Result<LandscapePackage> ReadPackageBytes(std::string_view archive, std::string_view packageFileName);

} // namespace orvalis

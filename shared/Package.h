#pragma once
// The landscape package: a zip archive holding three members stored under bare names,
//   NAME          the height map, 250,000 seven-byte cells (x fastest), 1,750,000 bytes;
//   NAME_CONFIG_  13 CR LF text lines of world settings;
//   NAME_XLIST_   the object count and five lines per object;
// where NAME is the package's own file name. Both programs read packages through this one reader.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shared/Result.h"

namespace orvalis {

inline constexpr int kGridSize = 500;
inline constexpr int kCellCount = kGridSize * kGridSize;
inline constexpr int kPackedCellBytes = 7;
inline constexpr int kHeightMapMemberBytes = kCellCount * kPackedCellBytes;

// One grid point as stored: height 0..255, normal components × 10000, little-endian on disk.
struct PackedCell {
    uint8_t height = 0;
    int16_t normalX = 0;
    int16_t normalY = 0;
    int16_t normalZ = 0;
};

// Encodes a normalised height (rounded, halves to even) and a normal (rounded to four decimals, × 10000).
PackedCell EncodeCell(float height, float normalX, float normalY, float normalZ);

// The 13 settings lines. Writing takes the level and roughness as they are; reading gives them
// back as whole numbers 0..255 (each line is read as a byte).
struct PackageSettings {
    uint8_t fogRed = 0, fogGreen = 0, fogBlue = 0;
    uint8_t waterAlpha = 0, waterRed = 0, waterGreen = 0, waterBlue = 0;
    float waterLevel = 0.0f;
    float waterRoughness = 0.0f;
    std::array<std::string, 4> skyTextureNames;
};

struct PackageObject {
    std::string meshFile;
    float x = 0.0f, height = 0.0f, y = 0.0f, scale = 1.0f;
};

struct LandscapePackage {
    std::vector<PackedCell> cells; // kCellCount entries, element x + 500·y
    PackageSettings settings;
    std::vector<PackageObject> objects; // numbered 1..N in this order
};

// A number as the package's text lines carry it: a blank in place of a plus sign, at most seven
// significant digits, no leading zero, an exponent for very small or large values, one blank after.
std::string FormatPackageNumber(float value);
std::string FormatPackageNumber(int32_t value);

// The three members' bytes.
std::string EncodeHeightMapMember(const std::vector<PackedCell>& cells);
std::string EncodeSettingsMember(const PackageSettings& settings);
std::string EncodeObjectListMember(const std::vector<PackageObject>& objects);

// Validating decoders: any fault is an error, never a partial result.
Result<std::vector<PackedCell>> DecodeHeightMapMember(std::string_view bytes);
Result<PackageSettings> DecodeSettingsMember(std::string_view text);
Result<std::vector<PackageObject>> DecodeObjectListMember(std::string_view text);

// Writes the package at `path` in one step: the archive is built beside it under a temporary name
// and renamed over the old one, so a failure leaves any previous package untouched.
Result<void> WritePackageFile(const std::filesystem::path& path, const LandscapePackage& package);

// Reads and validates the whole package straight from the archive; nothing is extracted to disk.
Result<LandscapePackage> ReadPackageFile(const std::filesystem::path& path);
// The same from archive bytes in memory; `packageFileName` names the members.
Result<LandscapePackage> ReadPackageBytes(std::string_view archive, std::string_view packageFileName);

} // namespace orvalis

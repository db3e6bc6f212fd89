/*
 * Converts the three package members between their stored bytes and the structures in memory. The
 * height map is a fixed-size binary block handled cell by cell, while the settings and object list
 * are text whose line order the encoders and decoders must share. Text decoding pulls lines one at
 * a time from a PackageLineReader, so the same code serves text in memory and text arriving in
 * pieces. Decoders return the first fault they meet; the text encoders write what they are given
 * without checking it.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "shared/FileName.h"
#include "shared/Numeric.h"
#include "shared/OneLineText.h"
#include "shared/Package.h"
#include "shared/PackageText.h"

namespace orvalis {

namespace {

// Saturating conversions: EncodeCell never hits undefined behaviour, EncodeCellChecked reports.
bool FitsByte(double rounded) { return rounded >= 0.0 && rounded <= 255.0; }
// Not-a-number fails both comparisons, so it counts as not fitting, here and in FitsByte.
bool FitsInt16(double rounded) { return rounded >= -32768.0 && rounded <= 32767.0; }
// Widened to double before scaling: 0.70710677 becomes about 7071.07 and is stored as 7071.
double EncodedNormal(float component) { return RoundHalfEven(static_cast<double>(component) * 10000.0); }

// Not-a-number has to be caught first, since the clamp would pass it through and casting it to an
// integer is undefined. Infinities and large values end at the limits: a component of 4.0 scales
// to 40000 and is stored as 32767.
int16_t SaturateInt16(double v) {
    if (!(v == v)) return 0;
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// Works on the unsigned bit pattern, low byte first, so the result does not depend on the
// machine's byte order: -2 is 0xFFFE and is written as FE FF.
void PutInt16(char* out, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    out[0] = static_cast<char>(bits & 0xFF);
    out[1] = static_cast<char>(bits >> 8);
}

// Each char goes through uint8_t first; where char is signed, a low byte of 0x80 or more would
// otherwise spread its sign bits over the high byte.
int16_t GetInt16(const char* in) {
    const auto low = static_cast<uint8_t>(in[0]);
    const auto high = static_cast<uint8_t>(in[1]);
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

// The text goes in as it is. A line break inside it would shift each later line of the member,
// which is why MeshFileNameFault looks for one.
void AppendLine(std::string& out, std::string_view text) {
    out += text;
    out += kPackageLineEnd;
}

void AppendNumberLine(std::string& out, float value) {
    AppendPackageNumber(out, value);
    out += kPackageLineEnd;
}

void AppendNumberLine(std::string& out, int32_t value) {
    AppendPackageNumber(out, value);
    out += kPackageLineEnd;
}

Error PastEnd(std::string_view what) {
    return MakeError(ErrorNumber::InputPastEndOfFile, "Input past end of file: " + std::string(what));
}

Error FolderInName(std::string_view what, std::string_view name) {
    return MakeError(ErrorNumber::InvalidFileFormat, "Invalid file format: " + std::string(what) + " \"" +
                                                         OneLineText(name) + "\" is not a bare file name");
}

// Names the programs later resolve inside their own folders must not lead out of them.
bool IsSafeNameOrEmpty(std::string_view name) { return name.empty() || IsBareFileName(name); }

// Adds the place to the description and keeps the error number. Lines are counted from 1.
Error AtLine(Error error, std::string_view member, size_t line) {
    error.description += " (" + std::string(member) + " line " + std::to_string(line) + ")";
    return error;
}

} // namespace

// The two kinds of value treat a misfit differently: a height of 300 becomes 0 rather than 255,
// while normal components stop at the nearest limit.
PackedCell EncodeCell(float height, float normalX, float normalY, float normalZ) {
    PackedCell cell;
    const double h = RoundHalfEven(height);
    cell.height = FitsByte(h) ? static_cast<uint8_t>(h) : 0;
    cell.normalX = SaturateInt16(EncodedNormal(normalX));
    cell.normalY = SaturateInt16(EncodedNormal(normalY));
    cell.normalZ = SaturateInt16(EncodedNormal(normalZ));
    return cell;
}

Result<PackedCell> EncodeCellChecked(float height, float normalX, float normalY, float normalZ) {
    // Each value rounded once: a cell that fits (all but a faulty one) takes the rounded values as they are.
    const double h = RoundHalfEven(height);
    // The rounded value is tested, not the raw one: 255.4 rounds to 255 and fits, 255.5 rounds to
    // 256 and is refused.
    if (!FitsByte(h))
        return MakeError(ErrorNumber::Overflow, "Overflow: height " + std::to_string(height) + " does not fit a byte");
    const float components[3] = {normalX, normalY, normalZ};
    int16_t encoded[3];
    for (int k = 0; k < 3; ++k) {
        const double n = EncodedNormal(components[k]);
        // Must come before the cast, which is undefined for a value outside the 16-bit range.
        if (!FitsInt16(n))
            return MakeError(ErrorNumber::Overflow, "Overflow: normal component " + std::to_string(components[k]) +
                                                        " does not fit an integer");
        encoded[k] = static_cast<int16_t>(n);
    }
    return PackedCell{static_cast<uint8_t>(h), encoded[0], encoded[1], encoded[2]};
}

void WritePackedCell(char* out, const PackedCell& cell) {
    out[0] = static_cast<char>(cell.height);
    PutInt16(out + 1, cell.normalX);
    PutInt16(out + 3, cell.normalY);
    PutInt16(out + 5, cell.normalZ);
}

PackedCell ReadPackedCell(const char* in) {
    return PackedCell{static_cast<uint8_t>(in[0]), GetInt16(in + 1), GetInt16(in + 3), GetInt16(in + 5)};
}

// The size is fixed whatever the input: missing cells stay zero bytes and surplus ones are
// ignored. Cell 2 starts at byte 14.
std::string EncodeHeightMapMember(const std::vector<PackedCell>& cells) {
    std::string bytes(kHeightMapMemberBytes, '\0');
    const size_t count = std::min(cells.size(), static_cast<size_t>(kCellCount));
    for (size_t i = 0; i < count; ++i) WritePackedCell(bytes.data() + i * kPackedCellBytes, cells[i]);
    return bytes;
}

// The exact size is required up front because the loop below reads seven bytes per cell without
// further bounds checks.
Result<std::vector<PackedCell>> DecodeHeightMapMember(std::string_view bytes) {
    if (bytes.size() != static_cast<size_t>(kHeightMapMemberBytes))
        return MakeError(ErrorNumber::InvalidFileFormat, "Invalid file format: the height map holds " +
                                                             std::to_string(bytes.size()) + " bytes instead of " +
                                                             std::to_string(kHeightMapMemberBytes));
    std::vector<PackedCell> cells(kCellCount);
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = ReadPackedCell(bytes.data() + i * kPackedCellBytes);
    return cells;
}

std::string EncodeSettingsMember(const WorldSettings& s) {
    std::string out;
    // Water alpha comes before the water colours; DecodeSettingsLines assigns bytes 3 to 6 in this
    // same order, so the two must change together.
    for (uint8_t value : {s.fogRed, s.fogGreen, s.fogBlue, s.waterAlpha, s.waterRed, s.waterGreen, s.waterBlue})
        AppendNumberLine(out, static_cast<int32_t>(value));
    AppendNumberLine(out, s.WaterLevel);
    AppendNumberLine(out, s.WaterRoughness);
    for (const auto& name : s.SkyTextureNames) AppendLine(out, name);
    return out;
}

Result<WorldSettings> DecodeSettingsLines(PackageLineReader& lines) {
    constexpr size_t kLines = 13;
    // Only the first 13 lines are decoded; nothing after them is kept.
    std::array<std::string, kLines> text;
    // All 13 lines are gathered before any is decoded, so a text that is too short is reported as
    // such even if an earlier number is bad too.
    for (size_t i = 0; i < kLines; ++i) {
        auto line = lines.Next();
        if (!line) return line.error();
        if (!*line) return PastEnd("the settings hold " + std::to_string(i) + " of 13 lines");
        // Copied, because the reader's view lasts only until the next call.
        text[i] = std::string(**line);
    }

    uint8_t bytes[9] = {};
    for (size_t i = 0; i < 9; ++i) {
        auto value = ParseByteLine(text[i]);
        if (!value) return AtLine(value.error(), "settings", i + 1);
        bytes[i] = *value;
    }
    WorldSettings s;
    s.fogRed = bytes[0], s.fogGreen = bytes[1], s.fogBlue = bytes[2];
    s.waterAlpha = bytes[3], s.waterRed = bytes[4], s.waterGreen = bytes[5], s.waterBlue = bytes[6];
    s.WaterLevel = bytes[7];
    s.WaterRoughness = bytes[8];
    for (size_t i = 0; i < 4; ++i) {
        s.SkyTextureNames[i] = std::string(StripBlanks(text[9 + i]));
        if (!IsSafeNameOrEmpty(s.SkyTextureNames[i])) return FolderInName("sky texture", s.SkyTextureNames[i]);
    }
    return s;
}

Result<WorldSettings> DecodeSettingsMember(std::string_view text) {
    PackageLineReader lines(text, "settings");
    return DecodeSettingsLines(lines);
}

std::optional<std::string> MeshFileNameFault(std::string_view name) {
    // Tested first, so an overlong name is reported by its size and not quoted in the message.
    if (name.size() > kMaxPackageLineBytes)
        return "a mesh file name of " + std::to_string(name.size()) + " bytes is longer than the " +
               std::to_string(kMaxPackageLineBytes) + " bytes a package line may hold";
    if (name.find_first_of("\r\n") != std::string_view::npos)
        return "the mesh file name \"" + OneLineText(name) + "\" holds a line break";
    if (!IsBareFileName(name)) return "the mesh file name \"" + OneLineText(name) + "\" is not a bare file name";
    return std::nullopt;
}

std::string EncodeObjectListMember(const std::vector<ObjectEntry>& objects) {
    std::string out;
    AppendNumberLine(out, static_cast<int32_t>(objects.size()));
    for (const auto& object : objects) {
        AppendLine(out, object.meshFile);
        // The height is written between x and y; DecodeObject fills its fields in this order.
        for (float value : {object.x, object.height, object.y, object.scale}) AppendNumberLine(out, value);
    }
    return out;
}

namespace {

// The five lines of one object; false when the text ends before them.
Result<bool> DecodeObject(PackageLineReader& lines, ObjectEntry& object) {
    auto name = lines.Next();
    if (!name) return name.error();
    if (!*name) return false;
    // Copied before the next line is read, which invalidates the view. Unlike sky texture names,
    // it keeps any blanks around it.
    object.meshFile = std::string(**name);
    if (!IsSafeNameOrEmpty(object.meshFile)) return FolderInName("mesh file", object.meshFile);
    float* fields[] = {&object.x, &object.height, &object.y, &object.scale};
    for (float* field : fields) {
        auto line = lines.Next();
        if (!line) return line.error();
        if (!*line) return false;
        auto value = ParseWholeFloat(**line);
        if (!value) return AtLine(value.error(), "object list", lines.LinesRead());
        *field = *value;
    }
    return true;
}

} // namespace

// Runs the reader to its end, so decoding needs a fresh one over the same text.
Result<size_t> CountPackageLines(PackageLineReader& lines) {
    while (true) {
        auto line = lines.Next();
        if (!line) return line.error();
        if (!*line) return lines.LinesRead();
    }
}

Result<std::vector<ObjectEntry>> DecodeObjectLines(PackageLineReader& lines, size_t lineCount) {
    auto first = lines.Next();
    if (!first) return first.error();
    if (!*first) return PastEnd("the object list has no count");
    auto count = ParseWholeInt32(**first);
    if (!count) return AtLine(count.error(), "object list", 1);
    // Refused before the conversions to size_t below, where -1 would turn into a huge count.
    if (*count < 0)
        return MakeError(ErrorNumber::SubscriptOutOfRange,
                         "Subscript out of range: the object count " + std::to_string(*count) + " is negative");
    // Checked against the lines present before anything is sized from the count.
    const size_t available = lineCount > 0 ? (lineCount - 1) / 5 : 0;
    // Only whole objects count: 11 lines leave room for two, 10 lines for one. Lines beyond the
    // announced objects are no error.
    if (static_cast<size_t>(*count) > available)
        return PastEnd("the object list announces " + std::to_string(*count) + " objects but holds " +
                       std::to_string(available));
    std::vector<ObjectEntry> objects;
    objects.reserve(static_cast<size_t>(*count));
    while (objects.size() < static_cast<size_t>(*count)) {
        ObjectEntry object;
        auto complete = DecodeObject(lines, object);
        if (!complete) return complete.error();
        // Still needed when the reader yields fewer lines than lineCount promised; the half-filled
        // object is dropped.
        if (!*complete)
            return PastEnd("the object list announces " + std::to_string(*count) + " objects but holds " +
                           std::to_string(objects.size()));
        objects.push_back(std::move(object));
    }
    return objects;
}

// Two passes over the same text: the first only counts lines, the second decodes with that count
// as its limit.
Result<std::vector<ObjectEntry>> DecodeObjectListMember(std::string_view text) {
    PackageLineReader counter(text, "object list");
    auto lineCount = CountPackageLines(counter);
    if (!lineCount) return lineCount.error();
    PackageLineReader lines(text, "object list");
    return DecodeObjectLines(lines, *lineCount);
}

// Inserting at the front moves each object up by one, so the first lands in slot 1. An empty list
// still yields slot 0.
std::vector<ObjectEntry> NumberedObjectSlots(std::vector<ObjectEntry> objects) {
    ObjectEntry unused;
    unused.inUse = kObjectDeleted;
    objects.insert(objects.begin(), std::move(unused));
    return objects;
}

// A name of 5 characters gains 123 blanks; one of 200 loses its last 72.
std::string FixedWidthMeshFileName(std::string_view meshFile) {
    std::string fitted(meshFile.substr(0, kFixedMeshFileNameLength));
    fitted.resize(kFixedMeshFileNameLength, ' ');
    return fitted;
}

} // namespace orvalis

#pragma once
// The text conventions of the package's settings and object-list members: how numbers are written,
// how lines end, and the forgiving number readers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/Result.h"

namespace orvalis {

inline constexpr std::string_view kPackageLineEnd = "\r\n";

// Splits text into lines ended by CR LF, CR or LF; a last line without an ending still counts.
std::vector<std::string_view> SplitPackageLines(std::string_view text);

// No line of a settings or object-list member is longer than this (names are file names, numbers
// a few characters); a longer one is a format error, so reading never holds more than one such line.
inline constexpr std::size_t kMaxPackageLineBytes = 64 * 1024;

// Fills `buffer` with the next at most `capacity` bytes of a text and returns how many; 0 at the end.
using TextPieceReader = std::function<Result<std::size_t>(char* buffer, std::size_t capacity)>;

// The lines of a text (ended as SplitPackageLines has them), read one at a time from memory or from
// pieces as a member is decompressed. Only the line being read is held, so a member of millions of
// lines costs its longest line, not an index of all of them.
class PackageLineReader {
  public:
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    // `what` names the text in errors ("settings", "object list").
    PackageLineReader(TextPieceReader read, std::string what);
    PackageLineReader(std::string_view text, std::string what);

    // The next line without its ending, valid until the next call; nullopt after the last line.
    Result<std::optional<std::string_view>> Next();
    // Lines returned so far: the number of the line Next() returned last.
    std::size_t LinesRead() const { return lines_; }

  private:
    Result<void> Refill();
    Result<std::optional<std::string_view>> Take(std::size_t length, std::size_t next);

    TextPieceReader read_;
    std::string storage_;
    std::string_view data_;
    std::size_t pos_ = 0;
    bool end_ = false;
    std::size_t lines_ = 0;
    std::string what_;
};

// Removes blanks (spaces and tabs) at both ends.
std::string_view StripBlanks(std::string_view text);

// The decimal number the text starts with (sign, digits, point, exponent); 0 when it starts with
// none. Leading blanks are skipped.
double LeadingNumber(std::string_view text);

// A line that must be one number and nothing else, blanks around it allowed.
Result<float> ParseWholeFloat(std::string_view text);
Result<int32_t> ParseWholeInt32(std::string_view text);

// A settings line read as a byte: leading number, rounded halves to even, 0..255 or an overflow.
Result<uint8_t> ParseByteLine(std::string_view text);

// Appends FormatPackageNumber(value) without building a temporary string per value.
void AppendPackageNumber(std::string& out, float value);
void AppendPackageNumber(std::string& out, int32_t value);

} // namespace orvalis

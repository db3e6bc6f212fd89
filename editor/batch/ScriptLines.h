#pragma once
// The lines of a batch script, read with limits whatever the script comes from: a file is read
// whole before it runs, standard input a line at a time as it arrives, and neither can make the
// program hold more than the limits allow.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

#include "shared/Result.h"

namespace orvalis::editor {

// Far beyond any script a person writes or a tool generates; a larger text is not a script.
inline constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;
// Longer than any line a command takes (a package line holds at most 65536 bytes of a name).
inline constexpr std::size_t kMaxScriptLineBytes = 1u << 20;

struct ScriptLimits {
    std::size_t maxLineBytes = kMaxScriptLineBytes;
    std::uintmax_t maxScriptBytes = kMaxScriptBytes;
};

class ScriptLineReader {
  public:
    explicit ScriptLineReader(std::istream& script, ScriptLimits limits = {}) : script_(script), limits_(limits) {}

    // The next line without its line break into `line`: true when there is one, false at the end
    // of the script. A line or a script over its limit is an error that says which limit.
    Result<bool> next(std::string& line);

  private:
    std::istream& script_;
    ScriptLimits limits_;
    std::uintmax_t readBytes_ = 0;
};

} // namespace orvalis::editor

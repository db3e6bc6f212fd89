#pragma once
// Splitting one batch script line into words.
#include <string>
#include <string_view>
#include <vector>

#include "shared/Result.h"

namespace orvalis::editor {

// Blanks (spaces, tabs) separate words; a double-quoted stretch keeps its blanks and loses its
// quotes, also inside a word (mesh="big tree.x"). A line that is blank or whose first non-blank
// character is '#' gives no words. An unclosed quote is an error.
Result<std::vector<std::string>> SplitScriptLine(std::string_view line);

} // namespace orvalis::editor

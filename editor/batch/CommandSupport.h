#pragma once
// Small pieces the batch command handlers share.
#include <filesystem>
#include <string>
#include <string_view>

#include "editor/batch/BatchSession.h"
#include "shared/Result.h"

namespace orvalis::editor {

// A path word of the script: relative paths resolve against the current working directory.
Result<std::filesystem::path> ScriptPath(const std::string& word);
// One line for the user on the session's output.
void PrintLine(BatchSession& session, const std::string& line);
// The error of an operation that reported its failure through a message box.
Error ShownFailure(BatchSession& session, const std::string& fallback);

} // namespace orvalis::editor
